/*
 * Builds and runs the student entry dialog, which serves both adding and editing. The left half
 * always shows the number fields and section A. Each other section has its own frame panel on the
 * right, and the section buttons show one frame at a time. Controls are generated from the
 * recordSiswa column table and kept in a lower-cased name map: isiDari fills them from a stored
 * record, isian reads them back in kolomInput order, and simpan passes that list to the save
 * functions and sends each failure back to the field at fault. After a successful save, the owning
 * AaSiswa page gets a message plus either the edited row's new text or a full reload, and the
 * dialog closes.
 */
#include "students/ui/AaSiswaInput.h"

#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "core/Teks.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Keys.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/ui/Halaman.h"
#include "session/ui/Tampilan.h"
#include "students/BacaSiswa.h"
#include "students/ModelSiswa.h"
#include "students/ui/AaSiswa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

#include <algorithm>

namespace students::ui {

namespace {

using platform::MessageBox;
using platform::tw;
using platform::twRect;

// The dialog's background, which is also the base of the gradient that paintEvent draws.
const QColor kLatar(200, 226, 255);
// The colour of every field label except those in section B.
const QColor kLabel(0, 0, 192);

// The pictures of the design: a panel, a heading bar, a grey sub-heading bar.
class Panel : public QWidget
{
public:
    // Paints only. Its children are placed by absolute geometry.
    explicit Panel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1-pixel antialiased outline inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0.0, QColor(238, 246, 255));
        fill.setColorAt(1.0, QColor(214, 232, 252));
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        p.fillPath(path, fill);
        p.setPen(QPen(QColor(120, 160, 210), 1));
        p.drawPath(path);
    }
};

// A heading bar has white text on a blue gradient, and a sub-heading has dark text on grey. Both
// are indented 120 twips.
QLabel* bar(const QString& text, const QRect& geometry, bool heading, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setIndent(tw(120));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setFont(platform::designFont("MS Sans Serif", 8.25, true));
    if (heading)
        l->setStyleSheet(QStringLiteral("QLabel { color: white; border-radius: 3px; background: qlineargradient("
                                        "x1:0, y1:0, x2:0, y2:1, stop:0 #3a78c8, stop:1 #1f4f95); }"));
    else
        l->setStyleSheet(QStringLiteral("QLabel { color: #303030; background: rgb(224,224,224); }"));
    return l;
}

} // namespace

// A null parent makes the dialog a top-level window. The page pointer is kept only to report back
// to the page after a save.
AaSiswaInput::AaSiswaInput(AaSiswa* halaman) : QWidget(nullptr), m_halaman(halaman)
{
    setObjectName(QStringLiteral("AaSiswaInput"));
    // Every close destroys the dialog, so each opening is a new object with fresh flags.
    setAttribute(Qt::WA_DeleteOnClose);
    platform::setFixedFrame(this);
    setWindowTitle(QString());
    setFixedSize(tw(15135), tw(8460));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kLatar);
    setPalette(pal);

    // Must run first, because HideFrameBJ and tampilkanFrame work on the frames it creates.
    buatKontrol();

    // Load: every frame 6735 wide, then a fresh shared connection.
    HideFrameBJ();
    tampilkanFrame(Area::Status);
    core::BukaKoneksi();

    platform::centreOnScreen(this);
}

// The owner window comes from pemilikDialog for the given page.
QWidget* AaSiswaInput::pemilik(QWidget* halaman)
{
    return session::ui::pemilikDialog(halaman);
}

void AaSiswaInput::buatKontrol()
{
    // Left half: the numbers and section A, each on a panel with its heading bar.
    (new Panel(this))->setGeometry(twRect(120, 120, 8055, 1455));
    (new Panel(this))->setGeometry(twRect(120, 1680, 8055, 6615));
    bar(areaDari(Area::Nomor).judul, twRect(240, 240, 7695, 255), true, this);
    bar(areaDari(Area::A).judul, twRect(240, 1800, 7695, 255), true, this);
    // Behind the section buttons and behind the save and exit buttons.
    (new Panel(this))->setGeometry(twRect(8280, 480, 6735, 1095));
    (new Panel(this))->setGeometry(twRect(8280, 7680, 6735, 615));

    // The frames, each covered by its panel and carrying its heading.
    for (const AreaSiswa& a : areaSiswa()) {
        // An area with no frame name gets no panel here.
        if (a.frame.isEmpty())
            continue;
        auto* frame = new Panel(this);
        frame->setObjectName(a.frame);
        frame->setGeometry(twRect(8280, 1680, 6735, a.tinggi));
        bar(a.judul, twRect(120, 120, 6495, 255), true, frame);
        // Frames are keyed by area number, which is how tampilkanFrame and fokusKe find them.
        m_frame.insert(int(a.area), frame);
    }

    QList<QWidget*> urutan;
    QList<QWidget*> urutanFrame;
    for (const KolomSiswa& k : recordSiswa()) {
        // Columns with no control get none and stay out of the map, so kontrol() returns nullptr
        // for them.
        if (k.kontrol == Kontrol::Tidak)
            continue;
        const bool kiri = k.area == Area::Nomor || k.area == Area::A;
        QWidget* wadah = kiri ? this : m_frame.value(int(k.area));
        // A sub-heading sits jarakSubJudul twips above its control.
        if (!k.subJudul.isEmpty())
            bar(k.subJudul, twRect(120, k.posisi.top - jarakSubJudul, 6495, 255), false, wadah);

        QWidget* w = nullptr;
        switch (k.kontrol) {
        case Kontrol::Teks: {
            auto* e = new QLineEdit(wadah);
            e->setFont(platform::designFont("Arial", 12));
            w = e;
            break;
        }
        case Kontrol::TeksBaris: {
            auto* e = new QPlainTextEdit(wadah);
            e->setFont(platform::designFont("Arial", 12));
            e->setTabChangesFocus(true);
            e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            w = e;
            break;
        }
        case Kontrol::Combo: {
            auto* c = new QComboBox(wadah);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr); // what is typed stays as typed, letter case included
            c->addItems(k.item);
            const bool statusGroup = k.area == Area::Status;
            c->setFont(platform::designFont("Arial", statusGroup ? 12 : 9.75));
            // With no item selected, the combo starts with the column's default text, even when
            // that text is not among the items.
            c->setCurrentIndex(-1);
            c->setEditText(k.awal);
            w = c;
            break;
        }
        case Kontrol::Tanggal: {
            // isiDari and isian reach the date column's picker through m_tanggalLahir.
            m_tanggalLahir = new platform::DatePicker(tanggalAwalPicker(), wadah);
            m_tanggalLahir->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
            m_tanggalLahir->setCalendarPopup(true);
            m_tanggalLahir->setFont(platform::designFont("Arial", 9.75));
            // m_mengisi separates the user's changes from isiDari's own filling.
            connect(m_tanggalLahir, &QDateEdit::dateChanged, this, [this] {
                if (!m_mengisi)
                    m_tanggalDiubah = true;
            });
            w = m_tanggalLahir;
            break;
        }
        case Kontrol::Tidak:
            break;
        }
        w->setObjectName(k.kolom);
        w->setGeometry(twRect(k.posisi.left, k.posisi.top, k.posisi.width, k.posisi.height));
        // The date picker keeps its own style.
        if (k.kontrol != Kontrol::Tanggal)
            w->setStyleSheet(QStringLiteral("background: white;"));
        // Keys are stored in lower case, so kontrol("NIS") and kontrol("nis") find the same field.
        m_kontrol.insert(k.kolom.toLower(), w);
        (kiri ? urutan : urutanFrame) << w;

        if (!k.label.isEmpty()) {
            // Right-aligned so that it ends 165 twips before its control, 120 lower.
            const int labelLeft = kiri ? 240 : 120;
            auto* l = new QLabel(k.label, wadah);
            l->setFont(platform::designFont("MS Sans Serif", 9.75));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A left-half control at left 2400 gets a label from 240 with width 2400−165−240 =
            // 1995 twips, placed 120 below the control's top.
            l->setGeometry(twRect(labelLeft, k.posisi.top + 120, k.posisi.left - 165 - labelLeft, 255));
            session::ui::muatkanTeks(l, k.label, l->width());
            if (k.area != Area::B) {
                QPalette p = l->palette();
                p.setColor(QPalette::WindowText, kLabel);
                l->setPalette(p);
            }
        }
    }

    int i = 0;
    for (const AreaSiswa& a : areaSiswa()) {
        if (a.tombol.isEmpty())
            continue;
        auto* b = new platform::CandyButton(a.captionTombol, this);
        b->setObjectName(a.tombol);
        // i counts only areas that have a button. The first five sit at top 600 and the rest at
        // 1080, 1320 twips apart, so i = 6 lands at left 9720, top 1080.
        b->setGeometry(twRect(8400 + 1320 * (i % 5), i < 5 ? 600 : 1080, 1215, 375));
        b->setStyle(1);
        b->setColorButtonUp(QColor(255, 224, 192));
        b->setColorButtonDown(QColor(255, 255, 192));
        b->setColorButtonHover(QColor(255, 255, 0));
        b->setColorBright(QColor(255, 255, 192));
        // A click shows the section and takes no focus of its own.
        b->setFocusPolicy(Qt::NoFocus);
        session::ui::muatkanTeks(b, a.captionTombol, b->width() - 8);
        const Area area = a.area;
        connect(b, &QAbstractButton::clicked, this, [this, area] { tampilkanBagian(area); });
        ++i;
    }

    m_cmdSimpan = new platform::CandyButton(QStringLiteral("&Simpan"), this);
    m_cmdSimpan->setObjectName(QStringLiteral("CmdSimpan"));
    // Both save buttons share one place. modeBaru and modeEdit show exactly one of them, and the S
    // key saves through the one that is shown.
    m_cmdSimpanEdit = new platform::CandyButton(QStringLiteral("&Simpan"), this);
    m_cmdSimpanEdit->setObjectName(QStringLiteral("CmdSimpanEdit"));
    m_cmdKeluar = new platform::CandyButton(QStringLiteral("&Keluar"), this);
    m_cmdKeluar->setObjectName(QStringLiteral("CmdKeluar"));
    m_cmdSimpan->setGeometry(twRect(10920, 7800, 1215, 375));
    m_cmdSimpanEdit->setGeometry(twRect(10920, 7800, 1215, 375));
    m_cmdKeluar->setGeometry(twRect(13680, 7800, 1215, 375));
    connect(m_cmdSimpan, &QAbstractButton::clicked, this, &AaSiswaInput::CmdSimpan_Click);
    connect(m_cmdSimpanEdit, &QAbstractButton::clicked, this, &AaSiswaInput::CmdSimpanEdit_Click);
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &AaSiswaInput::CmdKeluar_Click);

    // Tab: numbers, section A, the shown frame's fields, the visible save button, exit.
    urutan << urutanFrame << m_cmdSimpan << m_cmdSimpanEdit << m_cmdKeluar;
    // Each widget is chained to the next in list order, and the hidden save button takes no focus.
    for (qsizetype j = 1; j < urutan.size(); ++j)
        setTabOrder(urutan.at(j - 1), urutan.at(j));

    // Key preview over every control, the combo boxes' editors included.
    const auto children = findChildren<QWidget*>();
    // Filters are installed after every control exists, so each control is covered.
    for (QWidget* w : children)
        w->installEventFilter(this);
}

QWidget* AaSiswaInput::kontrol(const QString& kolom) const
{
    // Returns nullptr for an unknown column or one without a control.
    return m_kontrol.value(kolom.toLower(), nullptr);
}

void AaSiswaInput::HideFrameBJ()
{
    // Every frame is hidden and set back to 6735 twips wide, with its height kept.
    for (QWidget* frame : std::as_const(m_frame)) {
        frame->hide();
        frame->resize(tw(6735), frame->height());
    }
}

void AaSiswaInput::tampilkanFrame(Area area)
{
    // An area without a frame shows nothing.
    if (QWidget* frame = m_frame.value(int(area)))
        frame->show();
}

void AaSiswaInput::tampilkanBagian(Area area)
{
    // Hiding the frame that has the keyboard would pass it down the tab order to
    // the save button, where the next Enter or Space saves a half-filled student.
    QWidget* fokus = focusWidget();
    // True when the focus lies anywhere inside one of the right-hand frames.
    const bool dalamFrame = fokus && std::any_of(m_frame.cbegin(), m_frame.cend(),
                                                 [fokus](QWidget* frame) { return frame->isAncestorOf(fokus); });
    if (dalamFrame)
        fokus->clearFocus();
    HideFrameBJ();
    tampilkanFrame(area);
    if (!dalamFrame)
        return; // a field of the left half stays shown and keeps it
    QWidget* frame = m_frame.value(int(area));
    if (!frame || frame->isAncestorOf(fokus)) {
        fokus->setFocus(); // its own frame again
        return;
    }
    // The first field of the frame shown, in tab order.
    if (QWidget* w = platform::nextTabStopIn(frame, this))
        w->setFocus();
}

void AaSiswaInput::aturStatus(const QString& status)
{
    // Does nothing when there is no Status combo. Any text is accepted, listed or not.
    if (auto* c = qobject_cast<QComboBox*>(kontrol(QStringLiteral("Status"))))
        c->setEditText(status);
}

void AaSiswaInput::modeBaru()
{
    m_cmdSimpan->show();
    m_cmdSimpanEdit->hide();
}

void AaSiswaInput::modeEdit()
{
    m_cmdSimpan->hide();
    m_cmdSimpanEdit->show();
}

// Values pair with recordSiswa by index and stop at the shorter list. A record that does not exist
// leaves every default in place.
void AaSiswaInput::isiDari(const RecordTersimpan& record)
{
    if (!record.ada)
        return;
    m_mengisi = true;
    const auto& kolom = recordSiswa();
    for (std::size_t i = 0; i < kolom.size() && i < record.nilai.size(); ++i) {
        const KolomSiswa& k = kolom[i];
        const db::Value& v = record.nilai[i];
        QWidget* w = kontrol(k.kolom);
        if (!w)
            continue;
        if (k.kontrol == Kontrol::Tanggal) {
            // A date outside the picker's range comes back invalid.
            const QDate date = tanggalLahirTampil(v, m_tanggalLahir->minimumDate(), m_tanggalLahir->maximumDate());
            if (date.isValid())
                m_tanggalLahir->setDate(date);
            else
                m_tanggalDijaga = true; // the picker cannot show it: it is kept unless the user picks a date
            continue;
        }
        // A null value leaves the control's default in place.
        if (v.isNull())
            continue;
        const QString text = core::trimBlanks(v.text());
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(text);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->setPlainText(text);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEditText(text);
    }
    m_mengisi = false;
}

// Gives one entry per kolomInput column, in the same order. A column without a known control gives
// nullopt. When editing, the date also gives nullopt if the picker could not show the stored date
// and the user never changed it.
IsianSiswa AaSiswaInput::isian(bool edit) const
{
    IsianSiswa out;
    for (const KolomSiswa* k : kolomInput()) {
        QWidget* w = kontrol(k->kolom);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            out.push_back(e->text());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            out.push_back(p->toPlainText());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            out.push_back(c->currentText());
        else if (w == m_tanggalLahir && !(edit && m_tanggalDijaga && !m_tanggalDiubah))
            out.push_back(teksTanggalLahir(m_tanggalLahir->date()));
        else
            out.push_back(std::nullopt);
    }
    return out;
}

void AaSiswaInput::fokusKe(int indeksInput)
{
    const auto& input = kolomInput();
    // An index of -1 or one past the end is ignored.
    if (indeksInput < 0 || std::size_t(indeksInput) >= input.size())
        return;
    const KolomSiswa* k = input[std::size_t(indeksInput)];
    // A field of a hidden frame is shown first, as its section button would.
    if (m_frame.contains(int(k->area))) {
        HideFrameBJ();
        tampilkanFrame(k->area);
    }
    if (QWidget* w = kontrol(k->kolom))
        w->setFocus();
}

void AaSiswaInput::simpan(bool edit)
{
    // The right may have been taken away since the dialog opened: nothing is
    // written, what was typed stays in the dialog, and the save stays for a
    // try once the right is back.
    if (!session::ui::HakSekarang(AaSiswa::kolomHak()).bolehkan(AaSiswa::kolomHak().at(edit ? 1 : 0)))
        return;
    const db::ConnectionPtr connection = core::KoneksiDatabase();
    // The edited record is found by the page's selection at save time, not when the dialog opened.
    const QString nisTerpilih = edit && m_halaman ? m_halaman->nisTerpilih() : QString();
    const HasilSimpan hasil =
        edit ? simpanEditSiswa(*connection, nisTerpilih, isian(true)) : simpanSiswaBaru(*connection, isian(false));
    // Every failure returns with the dialog still open.
    switch (hasil.status) {
    case HasilSimpan::NisKosong:
        MessageBox::show(pesanNisKosong(), QString(), MessageBox::NoIcon, MessageBox::Ok);
        fokusKe(hasil.indeks);
        return;
    case HasilSimpan::TerlaluPanjang:
        core::tampilkanIsianTerlaluPanjang();
        fokusKe(hasil.indeks);
        return;
    case HasilSimpan::GagalTulis:
        MessageBox::show(edit ? pesanGagalSimpanEdit() : pesanGagalSimpanBaru(), QString(), MessageBox::NoIcon,
                         MessageBox::Ok);
        // A write failure puts the focus on NIS.
        fokusKe(indeksInput(QStringLiteral("NIS")));
        return;
    case HasilSimpan::Sibuk:
        // Nothing was written; the dialog keeps everything typed for another try.
        core::tampilkanDatabaseSibuk();
        return;
    case HasilSimpan::Terputus:
        // The key is not at fault: the dialog keeps everything typed, to be checked and saved again.
        core::tampilkanKoneksiTerputus();
        return;
    case HasilSimpan::Tersimpan:
        break;
    }
    // Without a page, a successful save only closes the dialog.
    if (m_halaman) {
        m_halaman->tampilkanInformasi(edit ? infoTersimpanEdit() : infoTersimpanBaru());
        if (edit) {
            // Takes its text from hasil.nilai, what was saved, and reads nullopt as empty.
            auto value = [&hasil](const char* kolom) {
                const auto& v = hasil.nilai[std::size_t(indeksInput(QString::fromLatin1(kolom)))];
                return v.value_or(QString());
            };
            // Only the selected row is rewritten in place, so the list keeps its rows and
            // selection.
            m_halaman->model()->gantiTeks(m_halaman->barisTerpilih(), value("NIS"), value("NISN"),
                                          value("A_NamaLengkap"), value("A_NamaPanggilan"));
        } else {
            // A new student refills the list with the current filter.
            m_halaman->IsiLV1();
        }
    }
    // The close deletes the dialog.
    close();
}

void AaSiswaInput::CmdSimpan_Click()
{
    simpan(false);
}

void AaSiswaInput::CmdSimpanEdit_Click()
{
    simpan(true);
}

void AaSiswaInput::CmdKeluar_Click()
{
    close();
}

// K exits, and S saves through whichever save button is shown. Every other key passes through to
// the control.
bool AaSiswaInput::tanganiKunci(QKeyEvent* event)
{
    if (!platform::ctrlOrAltAlone(event))
        return false;
    if (event->key() == Qt::Key_K) {
        CmdKeluar_Click();
        return true;
    }
    if (event->key() != Qt::Key_S)
        return false;
    if (!m_cmdSimpan->isHidden())
        CmdSimpan_Click();
    else if (!m_cmdSimpanEdit->isHidden())
        CmdSimpanEdit_Click();
    else
        return false;
    // Saved or refused, the key was the save's: it reaches no field.
    return true;
}

bool AaSiswaInput::eventFilter(QObject* watched, QEvent* event)
{
    // The same key preview as the page, stopped once the dialog has closed.
    if (event->type() == QEvent::KeyPress && !m_ditutup && watched == QApplication::focusWidget())
        return tanganiKunci(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void AaSiswaInput::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each time the dialog becomes the active window, the page's message label is hidden.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_halaman)
        m_halaman->sembunyikanInformasi();
}

void AaSiswaInput::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every opening starts with the focus in NIS.
    if (!m_sudahTampil) {
        m_sudahTampil = true;
        if (QWidget* nis = kontrol(QStringLiteral("NIS")))
            nis->setFocus();
    }
}

void AaSiswaInput::closeEvent(QCloseEvent* event)
{
    // Set before the base handler runs, so the key filter ignores keys from then on.
    m_ditutup = true;
    QWidget::closeEvent(event);
}

void AaSiswaInput::paintEvent(QPaintEvent*)
{
    // The stretched background picture: the dialog's colour, a shade lighter at the top.
    QPainter p(this);
    // A vertical gradient across the whole dialog, 6% lighter at the top than kLatar.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, kLatar.lighter(106));
    g.setColorAt(1.0, kLatar);
    p.fillRect(rect(), g);
}

} // namespace students::ui
