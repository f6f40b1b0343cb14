#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace platform {
class CandyButton;
}

namespace catalogue {
struct CatatanTersimpan;
}

namespace catalogue::ui {

class CcKatalogSiswa;

// The note editor: a new note for the student the catalogue shows, or a stored
// note to read. Every way of closing gives the catalogue back.
class CcKatalogSiswaCatatan : public QWidget
{
    Q_OBJECT

public:
    explicit CcKatalogSiswaCatatan(CcKatalogSiswa* katalog);

    // New note: the number as the catalogue's box holds it and the name it shows.
    void modeBaru(const QString& nis, const QString& nama);
    // A stored note, to read: "Simpan" hidden. A note that could not be read leaves the design captions.
    void modeLihat(const CatatanTersimpan& catatan);

    void CmdSimpan_Click();
    void CmdKeluar_Click();

private:
    QPointer<CcKatalogSiswa> m_katalog;
    QLabel* m_nis;
    QLabel* m_nama;
    QPlainTextEdit* m_txtCatatan;
    platform::CandyButton* m_cmdKeluar;
    platform::CandyButton* m_cmdSimpan;
};

} // namespace catalogue::ui
