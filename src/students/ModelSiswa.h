#pragma once

#include "platform/db/Database.h"
#include "platform/db/TextBlock.h"
#include "students/DaftarSiswa.h"

#include <QAbstractTableModel>

#include <array>
#include <cstdint>
#include <vector>

namespace students {

// One line of the list: its number and sub-items 1 to 6, trimmed display copies.
struct BarisSiswa
{
    int nomor = 0;
    std::array<QString, 6> teks; // NIS, NISN, full name, nickname, status, group
};

// The rows of the student list: column 0 is the row's number, columns 1 to 6
// its sub-items. A fill replaces every row; a deleted row leaves its number gap.
class ModelSiswa : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Kolom { NO, NIS, NISN, NamaLengkap, NamaPanggilan, Status, X, JumlahKolom };

    explicit ModelSiswa(QObject* parent = nullptr);

    // Empties the list, then adds the rows the query selects (its six columns in
    // list order), numbered from 1. False when the query failed: the list stays empty.
    bool isi(db::Connection& connection, const Kueri& kueri);
    // The same for a search the user typed, run as one (Connection::search): when
    // the engine stops it (TooCostly) the list stays as it was.
    db::Error cari(db::Connection& connection, const Kueri& kueri);
    void kosongkan();

    BarisSiswa baris(int row) const;
    // Sub-item 1 to 6 of a row; empty when there is no such row.
    QString subItem(int row, int subItem) const;
    void hapusBaris(int row);
    // Sub-items 1 to 4 take new texts; the number, status and group stay.
    void gantiTeks(int row, const QString& nis, const QString& nisn, const QString& nama, const QString& panggilan);

    // The column captions and widths (twips) of the list.
    static QString judulKolom(int column);
    static int lebarKolom(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    db::Error baca(db::Connection& connection, const Kueri& kueri, bool pencarian);

    // A row's number and where its six texts stand in the block.
    struct Baris
    {
        int nomor = 0;
        std::array<std::uint32_t, 6> teks{};
    };
    QStringView teks(int row, int subItem) const
    {
        return m_teks.view(m_rows[std::size_t(row)].teks[std::size_t(subItem - 1)]);
    }

    std::vector<Baris> m_rows;
    // Every text of the list in one block, no allocation per text: a list of tens of thousands fills faster.
    db::TextBlock m_teks;
};

} // namespace students
