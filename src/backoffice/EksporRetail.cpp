/*
 * Builds spreadsheet workbooks from database tables. The goods export writes a styled header row,
 * then maps its eight sheet columns onto MASTERBARANG's columns by name. The generic export copies
 * every column of a table in the table's own order. Both stream rows through connection.forEach
 * into a SpreadsheetWriter and send every cell through tulisNilai. Each checks that the writer
 * opened before reading anything, and hands back the workbook path only when the writer finishes.
 */
#include "backoffice/EksporRetail.h"

#include "platform/SpreadsheetWriter.h"

namespace backoffice {

namespace {

using platform::SpreadsheetWriter;

void tulisNilai(SpreadsheetWriter& sheet, int row, int column, const db::RowCursor& cursor, int index)
{
    // Asked before the text: reading the text may change how the engine holds the value.
    const bool angka = cursor.isNumber(index);
    if (cursor.isNull(index))
        return;
    const QString text = cursor.text(index);
    bool ok = false;
    const double value = angka ? text.toDouble(&ok) : 0.0;
    if (ok)
        sheet.writeNumber(row, column, value);
    else
        sheet.write(row, column, text);
}

// The empty QString is the callers' signal that no workbook was made; the path is returned only
// when finish succeeds.
QString selesai(SpreadsheetWriter& sheet)
{
    return sheet.finish() ? sheet.path() : QString();
}

} // namespace

// Built once on first call and shared afterwards. Each entry's top is 360 more than the one
// before, so the list order is the panel's top-to-bottom order even where the names do not run in
// sequence (A15 comes before A14).
const std::vector<LinkEkspor>& daftarLinkEkspor()
{
    static const std::vector<LinkEkspor> list{
        {QStringLiteral("A11"), QStringLiteral("Eksport Data BARANG"), 720, QStringLiteral("MASTERBARANG")},
        {QStringLiteral("A12"), QStringLiteral("Eksport Data SUPLIER"), 1080, QStringLiteral("MASTERSUPLIER")},
        {QStringLiteral("A13"), QStringLiteral("Eksport Data PELANGGAN"), 1440, QStringLiteral("MASTERPELANGGAN")},
        {QStringLiteral("A16"), QStringLiteral("Eksport Data Pembelian Global"), 1800,
         QStringLiteral("PembelianGlobal")},
        {QStringLiteral("A17"), QStringLiteral("Eksport Data Pembelian Detail"), 2160,
         QStringLiteral("PembelianDetail")},
        {QStringLiteral("A18"), QStringLiteral("Eksport Data Penjualan Global"), 2520,
         QStringLiteral("PenjualanGlobal")},
        {QStringLiteral("A19"), QStringLiteral("Eksport Data Penjualan Detail"), 2880,
         QStringLiteral("PenjualanDetail")},
        {QStringLiteral("A15"), QStringLiteral("Eksport Data Kas"), 3240, QStringLiteral("Kas")},
        {QStringLiteral("A14"), QStringLiteral("Eksport Data Hutang"), 3600, QStringLiteral("Hutang")},
        {QStringLiteral("A20"), QStringLiteral("Eksport Data Piutang"), 3960, QStringLiteral("Piutang")},
    };
    return list;
}

// Parallel to kolomBarang: entry c here is the header text over the table column named at entry c
// there. Both lists must keep the same length and order.
const QStringList& headerBarang()
{
    static const QStringList h{QStringLiteral("Kode"),   QStringLiteral("Nama"),       QStringLiteral("Kategori"),
                               QStringLiteral("Satuan"), QStringLiteral("HargaBeli"),  QStringLiteral("HargaJual"),
                               QStringLiteral("Jumlah"), QStringLiteral("PoinYaTidak")};
    return h;
}

// Differs from the header list only in "satuan"; that is harmless, because eksporBarang matches
// names without regard to case.
const QStringList& kolomBarang()
{
    static const QStringList k{QStringLiteral("Kode"),   QStringLiteral("Nama"),       QStringLiteral("Kategori"),
                               QStringLiteral("satuan"), QStringLiteral("HargaBeli"),  QStringLiteral("HargaJual"),
                               QStringLiteral("Jumlah"), QStringLiteral("PoinYaTidak")};
    return k;
}

QString eksporBarang(db::Connection& connection)
{
    SpreadsheetWriter sheet(QStringLiteral("Barang"), SpreadsheetWriter::Options{true});
    // When the writer cannot open, the function returns before touching the database.
    if (!sheet.isOpen())
        return QString();
    const QStringList& header = headerBarang();
    for (int c = 0; c < header.size(); ++c)
        sheet.write(0, c, header.at(c), SpreadsheetWriter::Style::Header);
    for (int c = int(header.size()); c < 26; ++c) // A1:Z1 take the header's font
        sheet.writeBlank(0, c, SpreadsheetWriter::Style::Header);

    // SELECT * gives the table's columns in the table's order: each sheet column
    // takes its place there, or none when the table lacks it.
    const QStringList kolomTabel = connection.tableColumns(QStringLiteral("MASTERBARANG"));
    // tempat[c] is the cursor index feeding sheet column c, or -1 when the table has no such
    // column. For example, with table columns (Kode, Nama, satuan), the sheet's "Satuan" maps to
    // 2.
    std::vector<int> tempat;
    for (const QString& k : kolomBarang()) {
        int found = -1;
        // The loop stops at the first match, so a name that appears twice in the table maps to its
        // earlier position.
        for (int i = 0; i < kolomTabel.size() && found < 0; ++i) {
            if (kolomTabel.at(i).compare(k, Qt::CaseInsensitive) == 0)
                found = i;
        }
        tempat.push_back(found);
    }
    // An empty column list, as for a missing table, skips the query entirely and leaves only the
    // header row.
    if (!kolomTabel.isEmpty()) {
        // Data starts on the second sheet row, under the header at row 0.
        int row = 1;
        connection.forEach(QStringLiteral("SELECT * FROM MASTERBARANG"), {}, [&](const db::RowCursor& cursor) {
            for (std::size_t c = 0; c < tempat.size(); ++c) {
                // Skips unmapped columns, and any index beyond what this cursor actually carries.
                if (tempat[c] >= 0 && tempat[c] < cursor.columnCount())
                    tulisNilai(sheet, row, int(c), cursor, tempat[c]);
            }
            ++row;
            return true;
        });
    }
    return selesai(sheet);
}

QString eksporTabel(db::Connection& connection, const QString& tabel)
{
    SpreadsheetWriter sheet(tabel, SpreadsheetWriter::Options{true});
    if (!sheet.isOpen())
        return QString();
    // With no header, the first table row lands in row 0.
    int row = 0;
    // The table name is one of the links' own constants.
    connection.forEach(QStringLiteral("SELECT * FROM %1").arg(tabel), {}, [&](const db::RowCursor& cursor) {
        // Sheet column c takes cursor column c, so the layout follows the table's column order.
        for (int c = 0; c < cursor.columnCount(); ++c)
            tulisNilai(sheet, row, c, cursor, c);
        ++row;
        return true;
    });
    return selesai(sheet);
}

} // namespace backoffice
