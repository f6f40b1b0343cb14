#pragma once

#include "platform/WorkbookReader.h"

#include <QAbstractTableModel>

#include <array>

namespace importer {

// The preview of the chosen sheet: column 0 is each row's number, columns 1 to 81
// the student record's fields in record order, each taken from the sheet's column
// of that name (letter case ignored, the first such column counting). The rows are
// the sheet's own, kept as the reader gave them: nothing is copied per cell.
class ModelPratinjau : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int JumlahField = 81;

    explicit ModelPratinjau(QObject* parent = nullptr);

    // Replaces every row with the sheet's.
    void isi(platform::WorkbookReader::Table&& table);
    void kosongkan();

    // Field k (0 to 80) of a row as the sheet holds it; empty when the sheet has no such column.
    QStringView nilai(int row, int field) const;
    // Sub-item 1 to 81 of a row.
    QString subItem(int row, int subItem) const { return nilai(row, subItem - 1).toString(); }
    // The sheet column that fills a field, -1 when the sheet has none, and its name as the sheet has it.
    int kolomSheet(int field) const { return m_kolom[std::size_t(field)]; }
    QString namaKolomSheet(int field) const;
    // No cell of the sheet's row, in the fields or beside them, holds more than blanks.
    bool barisKosong(int row) const;
    // A row's number as the spreadsheet shows it, counting the rows above the header.
    int nomorBarisSheet(int row) const { return m_table.headerRow + 2 + row; }

    // The column captions and widths (twips) of the list.
    static QString judulKolom(int column);
    static int lebarKolom(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    platform::WorkbookReader::Table m_table;
    std::array<int, JumlahField> m_kolom;
};

} // namespace importer
