#pragma once

#include "backoffice/Katalog.h"

#include <QAbstractTableModel>
#include <QFont>

#include <vector>

namespace backoffice::ui {

// The catalogue's lines: the goods row's number and code (hidden) and the visible text.
class ModelKatalog : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Kolom { No, Kode, Nama, JumlahKolom };

    explicit ModelKatalog(QObject* parent = nullptr);

    void setBaris(std::vector<BarisKatalog> baris);
    const std::vector<BarisKatalog>& baris() const { return m_baris; }
    // The list's font, which the bold name line keeps.
    void setFont(const QFont& font) { m_font = font; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<BarisKatalog> m_baris;
    QFont m_font;
};

} // namespace backoffice::ui
