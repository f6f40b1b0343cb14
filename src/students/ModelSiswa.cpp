/*
 * Holds the student list as a Qt table model. baca runs a query and stores each row's six trimmed
 * texts in one TextBlock, keeping only their offsets per row. It then swaps rows and block in
 * under a model reset. isi and cari both use baca; they differ in using forEach or search and in
 * how they report failure. Later edits append texts to the same block and repoint the row.
 */
#include "students/ModelSiswa.h"

#include <algorithm>

namespace students {

namespace {

struct InfoKolom
{
    const char* judul;
    int lebar;
};

// Indexed by Kolom; widths are in twips, so NAMA LENGKAP at 4000 is the widest column.
constexpr InfoKolom kKolom[ModelSiswa::JumlahKolom] = {
    {"NO", 800},      {"NIS", 1800}, {"NISN", 2000}, {"NAMA LENGKAP", 4000}, {"NAMA PANGGILAN", 2000},
    {"STATUS", 1400}, {"X", 800},
};

} // namespace

ModelSiswa::ModelSiswa(QObject* parent) : QAbstractTableModel(parent) {}

bool ModelSiswa::isi(db::Connection& connection, const Kueri& kueri)
{
    return baca(connection, kueri, false).ok();
}

db::Error ModelSiswa::cari(db::Connection& connection, const Kueri& kueri)
{
    return baca(connection, kueri, true);
}

db::Error ModelSiswa::baca(db::Connection& connection, const Kueri& kueri, bool pencarian)
{
    std::vector<Baris> rows;
    db::TextBlock teks;
    // Every slot starts at this empty entry, so sub-items a query does not select show as empty
    // text.
    const std::uint32_t kosong = std::uint32_t(teks.append(QStringView())); // a column the query lacks
    const auto tambah = [&](const db::RowCursor& row) {
        Baris b;
        // Rows are numbered from 1 in the order the engine delivers them; the third row read gets
        // 3.
        b.nomor = int(rows.size()) + 1;
        b.teks.fill(kosong);
        const int count = std::min(row.columnCount(), int(b.teks.size()));
        for (int i = 0; i < count; ++i)
            b.teks[std::size_t(i)] = std::uint32_t(teks.appendTrimmed(row, i));
        rows.push_back(b);
        return true;
    };
    const db::Error error = pencarian ? connection.search(kueri.sql, kueri.params, tambah)
                                      : connection.forEach(kueri.sql, kueri.params, tambah);
    // A search the engine stops returns before the reset, so the previous rows and block stay
    // shown.
    if (error.is(db::ErrorKind::TooCostly))
        return error;
    // Any other failure still resets the model, to an empty list, and returns the error.
    if (!error.ok()) {
        rows.clear();
        teks.clear();
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_teks = std::move(teks);
    endResetModel();
    return error;
}

void ModelSiswa::kosongkan()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_teks.clear();
    endResetModel();
}

BarisSiswa ModelSiswa::baris(int row) const
{
    BarisSiswa b;
    b.nomor = m_rows[std::size_t(row)].nomor;
    for (std::size_t i = 0; i < b.teks.size(); ++i)
        b.teks[i] = teks(row, int(i) + 1).toString();
    return b;
}

QString ModelSiswa::subItem(int row, int subItem) const
{
    if (row < 0 || row >= rowCount() || subItem < 1 || subItem > int(BarisSiswa().teks.size()))
        return QString();
    return teks(row, subItem).toString();
}

void ModelSiswa::hapusBaris(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // Only the offsets go. The row's texts stay in the block until the next fill or kosongkan, and
    // later rows keep their numbers.
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void ModelSiswa::gantiTeks(int row, const QString& nis, const QString& nisn, const QString& nama,
                           const QString& panggilan)
{
    if (row < 0 || row >= rowCount())
        return;
    auto& t = m_rows[std::size_t(row)].teks;
    // Old texts are neither reused nor removed, so each edit grows the block by four entries.
    t[0] = std::uint32_t(m_teks.append(nis));
    t[1] = std::uint32_t(m_teks.append(nisn));
    t[2] = std::uint32_t(m_teks.append(nama));
    t[3] = std::uint32_t(m_teks.append(panggilan));
    emit dataChanged(index(row, NIS), index(row, NamaPanggilan));
}

QString ModelSiswa::judulKolom(int column)
{
    return column >= 0 && column < JumlahKolom ? QString::fromLatin1(kKolom[column].judul) : QString();
}

int ModelSiswa::lebarKolom(int column)
{
    return column >= 0 && column < JumlahKolom ? kKolom[column].lebar : 0;
}

int ModelSiswa::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ModelSiswa::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : JumlahKolom;
}

QVariant ModelSiswa::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    // Column 0 is built from nomor; every other column reads the sub-item with its own number.
    if (index.column() == NO)
        return QString::number(m_rows[std::size_t(index.row())].nomor);
    return teks(index.row(), index.column()).toString();
}

QVariant ModelSiswa::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return judulKolom(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace students
