/*
 * Serves a list's rows to Qt views from one SelDaftar block. The model holds the column titles and
 * widths and makes column 0 itself as a running number, while columns 1 onward read the block's
 * texts shifted by one. Every refill is a whole model reset, so views never see a half-changed
 * list.
 */
#include "catalogue/ModelDaftar.h"

#include <utility>

namespace catalogue {

QString SelDaftar::teks(int row, int i) const
{
    // A negative index, a text past the width, or a row past the block gives an empty text; a
    // width of 0 has no rows at all.
    if (row < 0 || i < 0 || i >= lebar || row >= jumlahBaris())
        return QString();
    // Texts are stored row after row: in a block of width 4, row 2 text 1 sits at 2 * 4 + 1 = 9.
    return sel.at(std::size_t(row) * std::size_t(lebar) + std::size_t(i));
}

QStringList SelDaftar::baris(int row) const
{
    QStringList out;
    for (int i = 0; i < lebar; ++i)
        out << teks(row, i);
    return out;
}

ModelDaftar::ModelDaftar(std::vector<Kolom> kolom, bool bernomor, QObject* parent)
    : QAbstractTableModel(parent), m_kolom(std::move(kolom)), m_bernomor(bernomor)
{
}

void ModelDaftar::isi(SelDaftar&& rows)
{
    // This goes through tukar, so the argument is left holding the earlier rows.
    tukar(rows);
}

void ModelDaftar::tukar(SelDaftar& rows)
{
    beginResetModel();
    // The swap sits inside the reset, so attached views let go of their indexes before the rows
    // change.
    std::swap(m_rows, rows);
    endResetModel();
}

void ModelDaftar::kosongkan()
{
    beginResetModel();
    // A fresh block of the same width: unlike tukar, this gives up the earlier rows' memory.
    m_rows = SelDaftar(m_rows.lebar);
    endResetModel();
}

QString ModelDaftar::teks(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return QString();
    // With m_bernomor, row 0 shows 1 and row 4 shows 5; without it the item text stays empty.
    if (column == 0)
        return m_bernomor ? QString::number(row + 1) : QString();
    return m_rows.teks(row, column - 1);
}

int ModelDaftar::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.jumlahBaris();
}

int ModelDaftar::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_kolom.size());
}

QVariant ModelDaftar::data(const QModelIndex& index, int role) const
{
    // Only the display role carries text; any other role gets an empty variant.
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
