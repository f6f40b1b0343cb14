/*
 * Lays out the student import page in twips and runs its steps in order. CmdCari picks a workbook,
 * opens it through the program-wide reader of ImportXLS and fills the sheet list, and choosing a
 * sheet loads it into the preview model shown in LV1. Proses checks the add right, asks for
 * confirmation, checks the right again, writes the preview through imporSiswa on the shared
 * connection, and then shows the report. These steps share the model and the workbook reader, and
 * any read of the rights shows or hides Proses.
 */
#include "import/ui/FfImport1.h"

#include "core/Koneksi.h"
#include "core/Teks.h"
#include "import/ImporSiswa.h"
#include "import/ImportXLS.h"
#include "import/ModelPratinjau.h"
#include "import/TemplateImpor.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/DesignLabel.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "session/AaaaTheme.h"
#include "session/ui/HakSekarang.h"
#include "session/Sesi.h"
#include "session/ui/Halaman.h"
#include "session/ui/Tampilan.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace importer::ui {

namespace {

using platform::MessageBox;
using platform::tw;
using platform::twRect;

const QColor kBiru(0, 0, 255);
// An import adds students: it follows the add right, as the list's add button does.
const QString kHakImpor = QStringLiteral("SiswaA");

// A plain QWidget paints its Window colour only when auto-fill is on, so both are set.
void warnaLatar(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// The page owns the preview model; every position and size below is given in twips and converted
// by tw and twRect.
FfImport1::FfImport1(QWidget* parent) : Halaman(parent), m_model(new ModelPratinjau(this))
{
    setWindowTitle(QString());
    resize(tw(15240), tw(4080));
    m_latar = new platform::PictureBox(this);
    m_latar->setObjectName(QStringLiteral("Latar"));

    // The title's text is set in muat, not here.
    m_txtJudul = label("TxtJudul", "", 120, 0, platform::designFont("Arial Black", 26.25, true), QColor(0, 0, 192));
    label("Label4", "PROSES IMPORT DATA EXCEL:", 8640, 840, platform::designFont("MS Sans Serif", 8.25), Qt::black);
    const QFont langkah = platform::designFont("Verdana", 8.25);
    label("Label6", "1. Buat dan simpanlah template file Excel untuk di copy paste data anda", 8640, 1080, langkah,
          kBiru);
    label("Label7", "2. Buka file excel anda yang sudah ada data yang akan diimport", 8640, 1320, langkah, kBiru);
    label("Label8", "3. Pilih Sheet yang berisi data anda", 8640, 1560, langkah, kBiru);
    label("Label9", "4. Pastikan semua data berada pada field atau urutan yang benar", 8640, 1800, langkah, kBiru);
    label("Label10", "5. Klik Proses untuk memulai Import data.", 8640, 2040, langkah, kBiru);
    const QFont nomor = platform::designFont("Arial Black", 21.75, true);
    label("Label5", "1", 6360, 915, nomor, kBiru);
    label("Label1", "2", 240, 960, nomor, kBiru);
    label("Label2", "3", 240, 1560, nomor, kBiru);
    label("Label3", "4", 240, 2280, nomor, kBiru);
    // Kept as a member because resizeEvent moves it with the page's height.
    m_txt4 = label("Txt4", "5", 240, 2880, nomor, kBiru);

    auto* cmdTemplate = tombol(this, "CmdTemplate", "Buat Tempate", 6720, 1080, 1575, 375);
    connect(cmdTemplate, &QAbstractButton::clicked, this, &FfImport1::TEMPLATE);

    m_frame1 = new QWidget(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(twRect(720, 960, 5205, 615));
    m_txtExcelFile = new QLineEdit(m_frame1);
    m_txtExcelFile->setObjectName(QStringLiteral("txtExcelFile"));
    m_txtExcelFile->setGeometry(twRect(120, 120, 2715, 405));
    m_txtExcelFile->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    // Its position is measured within Frame1, not the page.
    auto* cmdCari = tombol(m_frame1, "CmdCari", "Cari File Excel (*.xls)", 2880, 120, 2175, 375);
    connect(cmdCari, &QAbstractButton::clicked, this, &FfImport1::CmdCari_Click);

    // The open step has a button of its own that is never shown; only CmdCari runs it.
    auto* cmdNext = tombol(this, "cmdNext", "Next >", 4200, 1560, 645, 345);
    cmdNext->hide();
    connect(cmdNext, &QAbstractButton::clicked, this, &FfImport1::cmdNext_Click);

    m_cmbSheets = new QComboBox(this);
    m_cmbSheets->setObjectName(QStringLiteral("cmbSheets"));
    m_cmbSheets->setEditable(false);
    m_cmbSheets->setFont(platform::designFont("MS Sans Serif", 13.5));
    m_cmbSheets->setGeometry(twRect(720, 1680, 5235, 480));
    session::ui::setWhiteComboBox(m_cmbSheets);
    // A choice of the user's, not the list being filled.
    connect(m_cmbSheets, &QComboBox::activated, this, &FfImport1::ShowExcelFields);

    m_lv1 = new QTableView(this);
    m_lv1->setObjectName(QStringLiteral("LV1"));
    m_lv1->setModel(m_model);
    // The list's size is set again on each resize.
    m_lv1->setGeometry(twRect(720, 2325, 10095, 330));
    session::ui::aturTampilanDaftar(m_lv1);
    m_lv1->horizontalHeader()->setMinimumSectionSize(0); // the row number stands hidden at width 0

    // Both buttons are kept as members because they move on resize, and Proses is also shown or
    // hidden by the add right.
    m_cmdProses = tombol(this, "CmdProses", "------ PROSES --->>", 720, 3000, 2415, 375);
    connect(m_cmdProses, &QAbstractButton::clicked, this, &FfImport1::IMPORT);
    m_cmdKeluar = tombol(this, "CmdKeluar", "Keluar", 6000, 3360, 1095, 375);
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &FfImport1::CmdKeluar_Click);
    // An import adds students: it follows the add right, as every read of the rights finds it.
    connect(&session::ui::PengamatHak::instance(), &session::ui::PengamatHak::dibaca, this,
            [this](const session::ui::HakSekarang& hak) {
                session::ui::tampilkanPerintah(m_cmdProses, hak.punya(kHakImpor), m_lv1);
            });
}

// Returns null when there is no main window; otherwise the main window's tampilkanHalaman decides
// how the page is shown.
FfImport1* FfImport1::tampilkan()
{
    session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance();
    return utama ? utama->tampilkanHalaman<FfImport1>() : nullptr;
}

platform::CandyButton* FfImport1::tombol(QWidget* parent, const char* name, const char* caption, int left, int top,
                                         int width, int height)
{
    auto* b = new platform::CandyButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setFont(platform::designFont("Tahoma", 9));
    b->setGeometry(twRect(left, top, width, height));
    // The caption is fitted to the button's width less 8 pixels.
    session::ui::muatkanTeks(b, b->text(), b->width() - 8);
    return b;
}

QLabel* FfImport1::label(const char* name, const char* text, int left, int top, const QFont& font, const QColor& color)
{
    return platform::designLabel(this, QString::fromUtf8(name), QString::fromUtf8(text), left, top, font, color);
}

void FfImport1::muat()
{
    m_txtJudul->setText(QStringLiteral("IMPORT DATA SISWA"));
    m_txtJudul->adjustSize();
    // The theme's colour is used only when there is no main window; otherwise the ribbon supplies
    // both the picture and the colour.
    QColor back = session::aaaaTheme().PictureTransaksi();
    if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance()) {
        m_latar->setPicture(utama->ribbon()->LoadBackground());
        back = utama->ribbon()->BackColor();
    }
    m_latar->setBackColor(back);
    warnaLatar(m_frame1, QColor(200, 226, 255));
    core::BukaKoneksi();
    // The widths set here stay for every sheet shown, since the model's column count never
    // changes.
    Header();
    // Its read shows or hides the import's command.
    [[maybe_unused]] const session::ui::HakSekarang hak({kHakImpor});
}

bool FfImport1::bolehImpor()
{
    // Read afresh: the right may have been taken away since the page opened.
    return session::ui::periksaHak(kHakImpor);
}

// Column 0 gets width 0, which the minimum section size of 0 set in the constructor allows.
void FfImport1::Header()
{
    QHeaderView* header = m_lv1->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c)
        header->resizeSection(c, tw(ModelPratinjau::lebarKolom(c)));
}

void FfImport1::TEMPLATE()
{
    // The returned path is not used; the wait cursor lasts until the template is made.
    platform::WaitCursor tunggu;
    buatTemplate();
}

void FfImport1::CmdCari_Click()
{
    platform::FileDialog::Request request;
    request.filter = QStringLiteral("Excel file (*.xls *.xlsx)");
    const QString path = platform::FileDialog::choose(this, request);
    // A null path means the dialog was cancelled, and the page is left as it was.
    if (path.isNull())
        return;
    m_txtExcelFile->setText(path);
    // The workbook is opened through cmdNext_Click, and the sheet list is then refilled whether or
    // not the open succeeded.
    cmdNext_Click();
    IsiDaftarSheet();
}

void FfImport1::cmdNext_Click()
{
    // A path of only spaces is refused, but the text stored below is the box's untrimmed text.
    if (core::trimBlanks(m_txtExcelFile->text()).isEmpty()) {
        MessageBox::show(QStringLiteral("Please specify Excel source file"), QStringLiteral("Error occured"),
                         MessageBox::NoIcon, MessageBox::Ok, MessageBox::Ok);
        return;
    }
    // The path is recorded before the open, so FileExcel holds it even when the workbook fails to
    // open.
    FileExcel() = m_txtExcelFile->text();
    if (BukaFileExcel(FileExcel()) != 0)
        MessageBox::show(pesanBukuTidakTerbaca(), QString(), MessageBox::Warning, MessageBox::Ok, MessageBox::Ok);
}

void FfImport1::IsiDaftarSheet()
{
    // The list holds the sheets of the workbook open now, and nothing is shown
    // until one of them is chosen.
    m_cmbSheets->clear();
    m_model->kosongkan();
    platform::WaitCursor tunggu;
    m_cmbSheets->addItems(KoneksiExcel().sheetNames());
    // With no current sheet, the preview stays empty until the user picks one.
    m_cmbSheets->setCurrentIndex(-1);
}

void FfImport1::ShowExcelFields()
{
    const QString sheet = m_cmbSheets->currentText();
    // The preview is cleared before the read, so a sheet that cannot be read leaves an empty
    // preview rather than the previous sheet's rows.
    m_model->kosongkan();
    platform::WorkbookReader::Table table;
    if (!AmbilDataExcel(sheet, table)) {
        MessageBox::show(pesanBukuTidakTerbaca(), QString(), MessageBox::Warning, MessageBox::Ok, MessageBox::Ok);
        return;
    }
    m_model->isi(std::move(table));
}

void FfImport1::IMPORT()
{
    if (!bolehImpor())
        return;
    // The default answer is No, and any answer other than Yes stops here.
    if (MessageBox::show(pertanyaanImpor(), QStringLiteral("Konfirmasi"), MessageBox::Question,
                         MessageBox::Yes | MessageBox::No, MessageBox::No) != MessageBox::Yes)
        return;
    // Again once answered: the right may have gone while the question was open.
    if (!bolehImpor())
        return;
    platform::WaitCursor tunggu;
    const HasilImpor hasil = imporSiswa(*core::KoneksiDatabase(), *m_model);
    // The wait cursor ends before the report, so the box is shown with the normal cursor.
    tunggu.done();
    MessageBox::show(laporanImpor(hasil));
}

void FfImport1::CmdKeluar_Click()
{
    // Inside the main window keluarKeBeranda is used; a page standing alone closes itself.
    if (session::ui::JendelaUtama::instance())
        keluarKeBeranda();
    else
        close();
}

void FfImport1::resizeEvent(QResizeEvent* event)
{
    Halaman::resizeEvent(event);
    // In twips, as single-precision values; a negative size leaves that one property alone.
    const float w = float(width()) * 15.0f;
    const float h = float(height()) * 15.0f;
    auto px = [](float twips) { return int(twips / 15.0f); };
    QSize list = m_lv1->size();
    // When the height is below 3500 twips (about 233 pixels), the list keeps its old height; the
    // same holds for a width below 1100 twips.
    if (h - 3500.0f >= 0)
        list.setHeight(px(h - 3500.0f));
    if (w - 1100.0f >= 0)
        list.setWidth(px(w - 1100.0f));
    m_lv1->resize(list);
    m_cmdKeluar->move(px(w - 1600.0f), px(h - 1000.0f));
    m_txt4->move(m_txt4->x(), px(h - 1100.0f));
    m_cmdProses->move(m_cmdProses->x(), px(h - 1000.0f));
    // The background picture covers the whole page.
    m_latar->setGeometry(0, 0, width(), height());
}

} // namespace importer::ui
