/*
 * Presents a sheet read from a workbook as an 82-column table model. isi takes the sheet and maps
 * each record field to the sheet column of the same name, and nilai, data and the import read
 * cells through that map. kosongkan clears both the sheet and the map, and every change goes
 * through a model reset so that attached views reload.
 */
#include "import/ModelPratinjau.h"

#include "core/Teks.h"
#include "students/LembarSiswa.h"
#include "students/RecordSiswa.h"

namespace importer {

ModelPratinjau::ModelPratinjau(QObject* parent) : QAbstractTableModel(parent)
{
    // Every field starts with no sheet column.
    m_kolom.fill(-1);
}

void ModelPratinjau::isi(platform::WorkbookReader::Table&& table)
{
    beginResetModel();
    m_table = std::move(table);
    const QStringList fields = students::namaKolomSiswa();
    for (int k = 0; k < JumlahField; ++k) {
        int found = -1;
        // The search stops at the first match: with sheet columns nis and NIS, the field NIS maps
        // to column 0.
        for (int c = 0; c < m_table.columns.size() && found < 0; ++c) {
            if (m_table.columns.at(c).compare(fields.at(k), Qt::CaseInsensitive) == 0)
                found = c;
        }
        m_kolom[std::size_t(k)] = found;
    }
    endResetModel();
}

void ModelPratinjau::kosongkan()
{
    beginResetModel();
    m_table = platform::WorkbookReader::Table();
    m_kolom.fill(-1);
    endResetModel();
}

QStringView ModelPratinjau::nilai(int row, int field) const
{
    // A row or field out of range gives an empty view instead of reaching into the table.
    if (row < 0 || std::size_t(row) >= m_table.rows.size() || field < 0 || field >= JumlahField)
        return {};
    return m_table.rows.view(std::size_t(row), m_kolom[std::size_t(field)]);
}

QString ModelPratinjau::namaKolomSheet(int field) const
{
    // For an unmapped field, the -1 makes value() return an empty string.
    return field >= 0 && field < JumlahField ? m_table.columns.value(m_kolom[std::size_t(field)]) : QString();
}

bool ModelPratinjau::barisKosong(int row) const
{
    if (row < 0)
        return true;
    // Every cell of the row counts, whether mapped or not, and a cell holding only spaces counts
    // as empty.
    const std::size_t cells = m_table.rows.cellCount(std::size_t(row));
    for (std::size_t i = 0; i < cells; ++i) {
        if (!core::trimBlanks(m_table.rows.cellText(std::size_t(row), i)).isEmpty())
            return false;
    }
    return true;
}

QString ModelPratinjau::judulKolom(int column)
{
    if (column == 0)
        return QStringLiteral("NO");
    return students::headerLembarSiswa().value(column - 1);
}

int ModelPratinjau::lebarKolom(int column)
{
    // Width 0 hides the row-number column; each field column is 1500 twips wide.
    return column == 0 ? 0 : 1500;
}

int ModelPratinjau::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int ModelPratinjau::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : JumlahField + 1;
}

QVariant ModelPratinjau::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Row numbers are shown 1-based, so row 0 reads 1.
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    return nilai(index.row(), index.column() - 1).toString();
}

QVariant ModelPratinjau::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Only horizontal display captions come from judulKolom; every other request goes to the base
    // class.
    return judulKolom(section);
}

} // namespace importer
