/*
 * Exposes the catalogue lines as a flat table with three columns: number, code and text. setBaris
 * swaps the whole vector under a model reset. data() reads the row's BarisKatalog and colours
 * lines of the Nama kind red and bold in every column except No. The bold font is a copy of the
 * font that the view passes in through setFont.
 */
#include "backoffice/ui/ModelKatalog.h"

#include <QColor>

namespace backoffice::ui {

ModelKatalog::ModelKatalog(QObject* parent) : QAbstractTableModel(parent) {}

void ModelKatalog::setBaris(std::vector<BarisKatalog> baris)
{
    // A reset is needed because the whole vector is replaced; views drop their selection and
    // current index.
    beginResetModel();
    m_baris = std::move(baris);
    endResetModel();
}

int ModelKatalog::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent index has no rows.
    return parent.isValid() ? 0 : int(m_baris.size());
}

int ModelKatalog::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : JumlahKolom;
}

QVariant ModelKatalog::data(const QModelIndex& index, int role) const
{
    // This guards against a stale index after a reset that shortened the list.
    if (!index.isValid() || index.row() >= int(m_baris.size()))
        return QVariant();
    const BarisKatalog& b = m_baris[std::size_t(index.row())];
    // The name line is red and bold in every cell after the first.
    const bool sorot = b.jenis == BarisKatalog::Nama && index.column() != No;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case No:
            return QString::number(b.nomor);
        case Kode:
            return b.kode;
        case Nama:
            return b.teks;
        default:
            return QVariant();
        }
    case Qt::ForegroundRole:
        return sorot ? QVariant(QColor(255, 0, 0)) : QVariant();
    case Qt::FontRole:
        if (sorot) {
            // The bold font copies m_font, so only its weight changes; if setFont was never
            // called, this is the default QFont made bold.
            QFont f = m_font;
            f.setBold(true);
            return f;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ModelKatalog::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case No:
        return QStringLiteral("No");
    case Kode:
        return QStringLiteral("Kode");
    case Nama:
        return QStringLiteral("Nama");
    default:
        return QVariant();
    }
}

} // namespace backoffice::ui
