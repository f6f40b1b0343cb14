#include "students/ModelSiswa.h"

#include "core/Teks.h"

#include <algorithm>

namespace students {

namespace {

struct InfoKolom
{
    const char* judul;
    int lebar;
};

constexpr InfoKolom kKolom[ModelSiswa::JumlahKolom] = {
    {"NO", 800},      {"NIS", 1800}, {"NISN", 2000}, {"NAMA LENGKAP", 4000}, {"NAMA PANGGILAN", 2000},
    {"STATUS", 1400}, {"X", 800},
};

} // namespace

ModelSiswa::ModelSiswa(QObject* parent) : QAbstractTableModel(parent) {}

bool ModelSiswa::isi(db::Connection& connection, const Kueri& kueri)
{
    std::vector<BarisSiswa> rows;
    const db::Error error = connection.forEach(kueri.sql, kueri.params, [&rows](const db::RowCursor& row) {
        BarisSiswa b;
        b.nomor = int(rows.size()) + 1;
        const int count = std::min(row.columnCount(), int(b.teks.size()));
        for (int i = 0; i < count; ++i)
            b.teks[std::size_t(i)] = core::trimBlanks(row.text(i));
        rows.push_back(std::move(b));
        return true;
    });
    if (!error.ok())
        rows.clear();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    return error.ok();
}

void ModelSiswa::kosongkan()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

QString ModelSiswa::subItem(int row, int subItem) const
{
    if (row < 0 || row >= rowCount() || subItem < 1 || subItem > int(BarisSiswa().teks.size()))
        return QString();
    return m_rows[std::size_t(row)].teks[std::size_t(subItem - 1)];
}

void ModelSiswa::hapusBaris(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void ModelSiswa::gantiTeks(int row, const QString& nis, const QString& nisn, const QString& nama,
                           const QString& panggilan)
{
    if (row < 0 || row >= rowCount())
        return;
    auto& t = m_rows[std::size_t(row)].teks;
    t[0] = nis;
    t[1] = nisn;
    t[2] = nama;
    t[3] = panggilan;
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
    const BarisSiswa& b = m_rows[std::size_t(index.row())];
    if (index.column() == NO)
        return QString::number(b.nomor);
    return b.teks[std::size_t(index.column() - 1)];
}

QVariant ModelSiswa::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return judulKolom(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace students
