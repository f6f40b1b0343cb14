#pragma once

#include "catalogue/ModelDaftar.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace platform {
class CandyButton;
}

namespace catalogue::ui {

class CcKatalogSiswa;
class DaftarView;

// The student picker: every student, narrowed by a search; the choice goes into
// the catalogue's number boxes. Every way of closing gives the catalogue back.
class CcKatalogSiswaCari : public QWidget
{
    Q_OBJECT

public:
    // Loads at once: columns, colour, a fresh connection and every student.
    explicit CcKatalogSiswaCari(CcKatalogSiswa* katalog);

    void Header();
    void IsiLV1();
    void LakukanPencarian();
    // The selected row's numbers into the catalogue, then the picker closes.
    void Pilih();
    void CmdKeluar_Click();

    ModelDaftar* model() const { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // False when the engine stopped the search: the list is left as it was.
    bool isi(bool pencarian);
    bool tanganiKunci(QKeyEvent* event);

    QPointer<CcKatalogSiswa> m_katalog;
    ModelDaftar* m_model;
    // The list before the one shown, emptied and filled by the next search.
    SelDaftar m_barisBerikut;
    DaftarView* m_lv1;
    QLineEdit* m_txtCari;
    platform::CandyButton* m_cmdPilih;
    platform::CandyButton* m_cmdKeluar;
    bool m_ditutup = false;
};

} // namespace catalogue::ui
