#include "catalogue/ModelDaftar.h"

namespace catalogue {

ModelDaftar::ModelDaftar(std::vector<Kolom> kolom, bool bernomor, QObject* parent)
    : QAbstractTableModel(parent), m_kolom(std::move(kolom)), m_bernomor(bernomor)
{
}

void ModelDaftar::isi(std::vector<QStringList>&& rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ModelDaftar::kosongkan()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

QString ModelDaftar::teks(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return QString();
    if (column == 0)
        return m_bernomor ? QString::number(row + 1) : QString();
    return m_rows[std::size_t(row)].value(column - 1);
}

int ModelDaftar::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ModelDaftar::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_kolom.size());
}

QVariant ModelDaftar::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return teks(index.row(), index.column());
}

QVariant ModelDaftar::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_kolom[std::size_t(section)].judul;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace catalogue
