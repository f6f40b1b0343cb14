#pragma once

#include "support/Artifacts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace testing {

namespace detail {

// How one entry of a drop-down list is drawn inside the outline a marked entry may
// have: its background, the colour most of its pixels have, and how far its text
// stands from it in grey.
struct WarnaEntri
{
    QColor latar;
    int kontras = 0;
};

inline WarnaEntri warnaEntri(const QImage& gambar, const QRect& entri)
{
    QHash<QRgb, int> jumlah;
    const QRect r = entri.intersected(gambar.rect()).adjusted(3, 3, -3, -3);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++jumlah[gambar.pixel(x, y)];
    WarnaEntri w;
    QRgb latar = 0;
    for (auto it = jumlah.cbegin(); it != jumlah.cend(); ++it)
        if (it.value() > jumlah.value(latar))
            latar = it.key();
    w.latar = QColor(latar);
    for (auto it = jumlah.cbegin(); it != jumlah.cend(); ++it)
        w.kontras = std::max(w.kontras, std::abs(qGray(it.key()) - qGray(latar)));
    return w;
}

// The same colour, or the style's shading of it (Fusion draws a list view's
// chosen row with a slight gradient of the colour).
inline bool dekat(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 24;
}

inline void periksa(QComboBox* box, int ditandai, const QString& gambar)
{
    QAbstractItemView* view = box->view();
    QVERIFY(!saveWindowPicture(view->window(), gambar).isEmpty());
    const QColor tanda = QApplication::palette().color(QPalette::Highlight);
    const QImage isi = view->viewport()->grab().toImage();
    int diperiksa = 0;
    for (int row = 0; row < box->count(); ++row) {
        const QRect entri = view->visualRect(view->model()->index(row, 0));
        const QRect tampak = entri.intersected(view->viewport()->rect());
        if (tampak.height() < entri.height())
            continue; // scrolled out of the list, whole or in part
        ++diperiksa;
        const WarnaEntri w = warnaEntri(isi, entri);
        const QByteArray apa = box->objectName().toUtf8() + ": " + box->itemText(row).toUtf8() + " latar " +
                               w.latar.name().toUtf8() + " kontras " + QByteArray::number(w.kontras);
        QVERIFY2(w.kontras >= 100, apa.constData());
        QVERIFY2(dekat(w.latar, tanda) == (row == ditandai), apa.constData());
    }
    // The marked entry and another one at least.
    QVERIFY2(diperiksa >= 2, qPrintable(QStringLiteral("%1 entries in sight").arg(diperiksa)));
}

} // namespace detail

// Opens the box's drop-down list and checks that it draws every entry readable
// and marks the right one in the colours every list of the program marks its
// chosen row with: the box's current entry as the list opens, then the entry
// the mouse moves onto. Keeps a picture of the list each time (the name given,
// then with "-mouse"), and closes the list again. Fails the running test as
// QVERIFY does.
inline void periksaTandaDaftar(QComboBox* box, int diBawahMouse, const QString& gambar)
{
    QVERIFY(box);
    const int pilihan = box->currentIndex();
    QVERIFY(pilihan >= 0 && diBawahMouse >= 0 && pilihan != diBawahMouse);
    box->showPopup();
    QAbstractItemView* view = box->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    detail::periksa(box, pilihan, gambar);
    if (QTest::currentTestFailed()) {
        box->hidePopup();
        return;
    }
    // From the chosen row first: a move to where the pointer already is (the
    // previous row of a table left it there) is no move at all.
    QTest::mouseMove(view->viewport(), view->visualRect(view->model()->index(pilihan, 0)).center());
    QTest::mouseMove(view->viewport(), view->visualRect(view->model()->index(diBawahMouse, 0)).center());
    QTRY_COMPARE(view->currentIndex().row(), diBawahMouse);
    detail::periksa(box, diBawahMouse, gambar + QStringLiteral("-mouse"));
    box->hidePopup();
}

} // namespace testing
