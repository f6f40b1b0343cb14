/*
 * Shrinks a widget's font until a caption fits a given width, and sets up a table view as a
 * read-only list that selects one whole row at a time, with a fixed row height. Both functions
 * change only the widget passed in.
 */
#include "students/ui/Tampilan.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

namespace students::ui {

void muatkanTeks(QWidget* widget, const QString& text, int availableWidth)
{
    QFont f = widget->font();
    // Each step takes off a quarter point. The loop stops once the size is at or under 6 points,
    // so a text that still does not fit is left at that size and overflows.
    constexpr qreal smallest = 6.0;
    while (f.pointSizeF() > smallest && QFontMetricsF(f).horizontalAdvance(text) > availableWidth)
        f.setPointSizeF(f.pointSizeF() - 0.25);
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
    // The row height is the font's line height plus 4 pixels. The Fixed resize mode keeps every
    // row at that height.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace students::ui
