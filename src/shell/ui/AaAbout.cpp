/*
 * Builds the About window as a fixed-size tool window on the theme's transaction colour. It holds
 * four labels (the program title, a fixed caption, a rights notice and the version), a read-only
 * box with the licence text, and an OK button that closes the window. Nothing is read back from
 * the window, and closing it deletes it.
 */
#include "shell/ui/AaAbout.h"

#include "core/Konstanta.h"
#include "core/Teks.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/AaaaTheme.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace shell::ui {

namespace {

// Makes a transparent label with the given font and colour at a point. adjustSize runs after the
// text and font are set, so the label fits its text and no size needs to be passed.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QColor& color, double points, bool bold,
              QPoint at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(platform::designFont("Verdana", points, bold));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    l->move(at);
    l->adjustSize();
    return l;
}

} // namespace

AaAbout::AaAbout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AaAbout"));
    platform::setFixedFrame(this, Qt::Tool);
    // Each About window frees itself when closed, so every opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(platform::tw(5505), platform::tw(2250));
    platform::centreOnScreen(this);
    setAutoFillBackground(true);
    // The whole window, labels included, takes the theme's transaction colour as its ground, since
    // each label's own background is transparent.
    setPalette(QPalette(session::aaaaTheme().PictureTransaksi()));

    const core::Konstanta& k = core::konstanta();
    label(this, "TxtJudul", k.JudulSoftware, QColor(0, 0, 255), 9.75, true, QPoint(platform::tw(120), 0));
    label(this, "Label2", QStringLiteral("Register Data Siswa"), QColor(0, 0, 255), 9.75, true,
          QPoint(platform::tw(120), platform::tw(240)));
    label(this, "Label3", QStringLiteral("Hak cipta dilindungi undang-undang"), QColor(0, 0, 255), 9.75, true,
          QPoint(platform::tw(120), platform::tw(480)));
    // The version from the constants is shown after core::trimBlanks, one size smaller and in a
    // darker blue than the three title lines.
    label(this, "TxtVersi", core::trimBlanks(k.VersiSoftware), QColor(0, 0, 192), 8.25, false,
          QPoint(platform::tw(120), platform::tw(840)));

    auto* text1 = new QPlainTextEdit(this);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->setReadOnly(true);
    // The scroll bar is always shown because the box is only a few lines high and the licence text
    // may need scrolling.
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1->setPlainText(QStringLiteral(
        "PERJANJIAN LISENSI PENGGUNA AKHIR\n"
        "Program ini dipakai untuk mengelola data siswa sekolah. Anda boleh memasang dan memakainya di "
        "komputer sekolah Anda. Data yang disimpan adalah milik sekolah dan menjadi tanggung jawab sekolah. "
        "Program ini diberikan sebagaimana adanya, tanpa jaminan apa pun."));
    text1->setGeometry(platform::twRect(120, 1200, 5295, 495));

    auto* ok = new platform::CandyButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setGeometry(platform::twRect(2040, 1800, 1455, 375));
    // OK only closes the window; with WA_DeleteOnClose that also deletes it.
    connect(ok, &QAbstractButton::clicked, this, &QWidget::close);
}

} // namespace shell::ui
