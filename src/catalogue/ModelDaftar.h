#pragma once

#include "platform/db/TextBlock.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace catalogue {

// The texts of a list's rows, kept one row after another, every row as wide as
// `lebar`, all in one block: a large list makes no allocation per text.
struct SelDaftar
{
    explicit SelDaftar(int width = 0) : lebar(width) {}

    int lebar;
    db::TextBlock sel;

    int jumlahBaris() const { return lebar > 0 ? int(sel.size() / std::size_t(lebar)) : 0; }
    // Text i (from 0) of a row; empty outside.
    QString teks(int row, int i) const;
    QStringList baris(int row) const;
    void kosongkan() { sel.clear(); }
    // Empty, for a list of this width, keeping the memory of the rows it held.
    void kosongkanUntukDiisi(int width)
    {
        lebar = width;
        sel.clearKeepingRoom();
    }
};

// The rows of a list in report view: column 0 is the item's own text, the others
// its sub-items 1, 2, ... A row holds the texts of its sub-items; a sub-item it
// does not hold is empty. The item text is the row's running number from 1, or
// empty, as the list wants.
class ModelDaftar : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Kolom
    {
        QString judul;
        int lebar = 0; // twips; 0 hides the column
    };

    ModelDaftar(std::vector<Kolom> kolom, bool bernomor, QObject* parent = nullptr);

    // Replaces every row; nothing of the earlier rows stays. Row text i is sub-item i + 1.
    void isi(SelDaftar&& rows);
    // The same, and rows takes the earlier rows: a list filled again and again
    // refills the memory of the list before it.
    void tukar(SelDaftar& rows);
    void kosongkan();

    // Column 0 is the item text, 1.. the sub-items; empty outside the rows.
    QString teks(int row, int column) const;
    QString subItem(int row, int subItem) const { return teks(row, subItem); }
    const Kolom& kolom(int column) const { return m_kolom[std::size_t(column)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Kolom> m_kolom;
    bool m_bernomor;
    SelDaftar m_rows;
};

} // namespace catalogue
