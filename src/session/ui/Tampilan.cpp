/*
 * Small helpers for how widgets look: shrinking a caption's font to fit a width, the fixed look of
 * report lists, a white drop-down box, and hiding a command without losing keyboard focus.
 */
#include "session/ui/Tampilan.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

namespace session::ui {

void muatkanTeks(QWidget* widget, const QString& text, int availableWidth)
{
    // At most one point smaller than the design says, then a little narrower; a
    // caption that still does not fit wraps inside its button.
    QFont f = widget->font();
    // With a 9-point design font the loop steps to 8.75, 8.5, 8.25 and 8.0, then stops, because
    // 7.75 is below the 8-point floor.
    const qreal smallest = f.pointSizeF() - 1.0;
    constexpr int narrowest = 75;
    auto tooWide = [&] { return QFontMetricsF(f).horizontalAdvance(text) > availableWidth; };
    while (tooWide() && f.pointSizeF() - 0.25 >= smallest)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    // AnyStretch is 0, so it is first made 100 (Unstretched). Stepping by 5 then goes 95, 90, 85,
    // 80, 75 and no lower.
    if (tooWide() && f.stretch() == QFont::AnyStretch)
        f.setStretch(QFont::Unstretched);
    while (tooWide() && f.stretch() - 5 >= narrowest)
        f.setStretch(f.stretch() - 5);
    widget->setFont(f);
}

void aturTampilanDaftar(QTableView* list)
{
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->setShowGrid(false);
    QPalette daftar = list->palette();
    daftar.setColor(QPalette::Window, QColor(240, 240, 240));
    daftar.setColor(QPalette::Button, QColor(240, 240, 240));
    list->setPalette(daftar);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The hidden header still sets every row's height: the font height plus 4 pixels, fixed, so
    // rows never grow to fit their contents.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void setWhiteComboBox(QComboBox* combo)
{
    combo->setStyleSheet(
        QStringLiteral("QComboBox { background: white; selection-background-color: palette(highlight); "
                       "selection-color: palette(highlighted-text); }"));
}

void tampilkanPerintah(QWidget* perintah, bool tampak, QWidget* pengganti)
{
    // Showing a command never moves focus. Hiding one moves it only when a replacement is given
    // and the window's focus is on the command or inside it.
    if (!tampak && pengganti) {
        const QWidget* fokus = perintah->window()->focusWidget();
        if (fokus && (fokus == perintah || perintah->isAncestorOf(fokus)))
            pengganti->setFocus();
    }
    perintah->setVisible(tampak);
}

} // namespace session::ui
