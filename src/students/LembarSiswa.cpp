#include "students/LembarSiswa.h"

#include "platform/DocumentOpener.h"
#include "platform/SpreadsheetWriter.h"
#include "students/RecordSiswa.h"

#include <QSet>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace students {

namespace {

using platform::SpreadsheetWriter;

// Up to this many rows a sheet is built in memory; a larger one goes to disk as it is written.
constexpr std::size_t kBarisDalamMemori = 2000;

// Rows as the reading thread hands them over: every value already in UTF-8, one
// after another in one buffer, so that the writing thread neither converts nor
// allocates per cell.
struct Kiriman
{
    QByteArray teks;                // the values, each ending in a NUL
    std::vector<qsizetype> mulai;   // per cell: where its value starts, -1 for an empty cell
    std::vector<qsizetype> panjang; // per cell: its longest line in characters
    int kolom = 0;
    int baris() const { return kolom ? int(mulai.size()) / kolom : 0; }

    void tambah(const db::RowCursor& row, const BentukLembar& bentuk)
    {
        kolom = row.columnCount();
        for (int i = 0; i < kolom; ++i) {
            QString value = row.text(i);
            if (bentuk.ubahNilai)
                value = bentuk.ubahNilai(i, value);
            // A value longer than a cell holds is written cut rather than left out.
            if (value.size() > SpreadsheetWriter::maxCellLength)
                value.truncate(SpreadsheetWriter::fitCell(value).size());
            if (value.isEmpty()) {
                mulai.push_back(-1);
                panjang.push_back(0);
                continue;
            }
            mulai.push_back(teks.size());
            panjang.push_back(SpreadsheetWriter::longestLine(value));
            teks.append(value.toUtf8());
            teks.append('\0');
        }
    }
};

// Row 1, bold and blue; the style reaches `lebar` columns, cells without text included.
void tulisHeader(SpreadsheetWriter& writer, const QStringList& header, int lebar)
{
    for (int c = 0; c < header.size(); ++c)
        writer.write(0, c, header.at(c), SpreadsheetWriter::Style::Header);
    for (int c = int(header.size()); c < lebar; ++c)
        writer.writeBlank(0, c, SpreadsheetWriter::Style::Header);
}

class PenulisLembar
{
public:
    explicit PenulisLembar(const BentukLembar& bentuk) : m_bentuk(bentuk) {}

    void tambah(Kiriman&& kiriman)
    {
        if (m_writer) {
            tulis(kiriman);
            return;
        }
        m_buffered += std::size_t(kiriman.baris());
        m_buffer.push_back(std::move(kiriman));
        if (m_buffered > kBarisDalamMemori)
            mulai(true);
    }

    QString selesai()
    {
        if (!m_writer)
            mulai(false);
        if (!m_writer->isOpen() || !m_writer->finish())
            return QString();
        return m_writer->path();
    }

private:
    void mulai(bool constantMemory)
    {
        m_writer = std::make_unique<SpreadsheetWriter>(m_bentuk.namaBerkas, SpreadsheetWriter::Options{constantMemory});
        tulisHeader(*m_writer, m_bentuk.header, m_bentuk.lebarHeader);
        for (const Kiriman& k : m_buffer)
            tulis(k);
        m_buffer.clear();
        m_buffer.shrink_to_fit();
    }

    void tulis(const Kiriman& k)
    {
        const QList<int>& sheetColumns = m_bentuk.kolomLembar;
        const int columns = std::min(k.kolom, int(sheetColumns.size()));
        for (int r = 0; r < k.baris(); ++r) {
            ++m_row;
            const std::size_t first = std::size_t(r) * std::size_t(k.kolom);
            for (int c = 0; c < columns; ++c) {
                const qsizetype at = k.mulai[first + std::size_t(c)];
                if (at >= 0)
                    m_writer->writeUtf8(m_row, sheetColumns.at(c), k.teks.constData() + at,
                                        k.panjang[first + std::size_t(c)]);
            }
        }
    }

    const BentukLembar& m_bentuk;
    std::vector<Kiriman> m_buffer;
    std::size_t m_buffered = 0;
    std::unique_ptr<SpreadsheetWriter> m_writer;
    int m_row = 0;
};

// Rows handed from the reading thread to the writing one, a bounded number at a time.
class Antrian
{
public:
    void kirim(Kiriman&& batch)
    {
        std::unique_lock lock(m_mutex);
        m_space.wait(lock, [this] { return m_batches.size() < kBatasAntrian; });
        m_batches.push_back(std::move(batch));
        m_ready.notify_one();
    }
    void tutup()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_ready.notify_one();
    }
    // False once the reader is done and every batch has been taken.
    bool ambil(Kiriman& batch)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_batches.empty() || m_closed; });
        if (m_batches.empty())
            return false;
        batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_space.notify_one();
        return true;
    }

private:
    static constexpr std::size_t kBatasAntrian = 8;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<Kiriman> m_batches;
    bool m_closed = false;
};

} // namespace

const QStringList& headerLembarSiswa()
{
    static const QStringList header = [] {
        QStringList h = namaKolomSiswa();
        h[2] = QStringLiteral("STATUS");
        return h;
    }();
    return header;
}

void tulisHeaderLembarSiswa(SpreadsheetWriter& writer)
{
    tulisHeader(writer, headerLembarSiswa(), int(headerLembarSiswa().size()));
}

QStringList kolomLembarTersedia(db::Connection& connection)
{
    db::Error error;
    const QStringList columns = connection.tableColumns(QStringLiteral("MASTERSISWA"), &error);
    if (!error.ok())
        return namaKolomSiswa();
    QSet<QString> ada;
    for (const QString& c : columns)
        ada.insert(c.toLower());
    QStringList out;
    for (const QString& k : namaKolomSiswa()) {
        if (ada.contains(k.toLower()))
            out << k;
    }
    return out;
}

QString tulisLembarSiswa(db::Connection& connection, const Kueri& kueri, const QStringList& lembarKolom)
{
    BentukLembar bentuk;
    bentuk.namaBerkas = QStringLiteral("LembarSiswa");
    bentuk.header = headerLembarSiswa();
    bentuk.lebarHeader = int(bentuk.header.size());
    const QStringList all = namaKolomSiswa();
    for (const QString& k : lembarKolom)
        bentuk.kolomLembar << int(all.indexOf(k));
    return tulisLembar(connection, kueri, bentuk);
}

QString tulisLembar(db::Connection& connection, const Kueri& kueri, const BentukLembar& bentuk)
{
    PenulisLembar penulis(bentuk);

    // The database is read on a helper thread while this one writes what has been
    // read so far: decrypting pages and compressing the workbook overlap. Nothing
    // else uses the connection meanwhile, since this thread waits here.
    constexpr std::size_t kBarisPerKiriman = 256;
    Antrian antrian;
    std::thread pembaca([&connection, &kueri, &antrian, &bentuk] {
        Kiriman batch;
        // A read that fails part way keeps the rows read so far, as the cells already filled stayed.
        connection.forEach(kueri.sql, kueri.params, [&](const db::RowCursor& row) {
            batch.tambah(row, bentuk);
            if (std::size_t(batch.baris()) == kBarisPerKiriman) {
                antrian.kirim(std::move(batch));
                batch = Kiriman();
            }
            return true;
        });
        if (batch.baris() > 0)
            antrian.kirim(std::move(batch));
        antrian.tutup();
    });
    Kiriman batch;
    while (antrian.ambil(batch))
        penulis.tambah(std::move(batch));
    pembaca.join();
    return penulis.selesai();
}

QString EksporLembarSiswa(db::Connection& connection, const FilterSiswa& filter)
{
    const QStringList kolom = kolomLembarTersedia(connection);
    const QString path = tulisLembarSiswa(connection, kueriFilter(filter, kolom), kolom);
    if (!path.isEmpty())
        platform::DocumentOpener::open(path);
    return path;
}

} // namespace students
