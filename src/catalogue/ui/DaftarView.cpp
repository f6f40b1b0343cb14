/*
 * Sets up a read-only table that selects one whole row at a time, takes its column widths from a
 * ModelDaftar, and keeps the horizontal scroll position fixed when rows are selected.
 * barisTerpilih and pilihBaris read and set the single selected row once setModelDaftar has given
 * the list a model. The key and mouse overrides pass Enter and every mouse press on to the owner
 * as signals.
 */
#include "catalogue/ui/DaftarView.h"

#include "catalogue/ModelDaftar.h"
#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace catalogue::ui {

DaftarView::DaftarView(const QString& name, QWidget* parent) : QTableView(parent)
{
    setObjectName(name);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The lists keep the common light look, not the window's back colour.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(240, 240, 240));
    p.setColor(QPalette::Button, QColor(240, 240, 240));
    setPalette(p);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(0);
}

void DaftarView::setModelDaftar(ModelDaftar* model)
{
    setModel(model);
    // Row height follows the font the list has when the model is attached, plus 4 pixels; a later
    // font change leaves it as it is.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    for (int c = 0; c < model->columnCount(); ++c) {
        const int width = model->kolom(c).lebar;
        // A width of 0 or less hides the column, so a model column with lebar 0 is never shown;
        // positive widths go through platform::tw before the section is sized.
        setColumnHidden(c, width <= 0);
        if (width > 0)
            horizontalHeader()->resizeSection(c, platform::tw(width));
    }
}

void DaftarView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A row is selected whole: bringing the clicked cell of a column wider than the list
    // into view would push the columns left of it out.
    const int across = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(across);
}

int DaftarView::barisTerpilih() const
{
    // Before any model is set there may be no selection model, so this reports no row.
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void DaftarView::pilihBaris(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    int column = 0;
    // Starts at the first shown column so the current index never lands on a hidden one; with
    // columns 0 and 1 hidden, column 2 is used.
    while (column < model()->columnCount() && isColumnHidden(column))
        ++column;
    setCurrentIndex(model()->index(row, column));
    selectRow(row);
}

void DaftarView::mousePressEvent(QMouseEvent* event)
{
    // The base class runs first, so by the time the signal arrives the clicked row is already
    // selected.
    QTableView::mousePressEvent(event);
    emit mouseDitekan(event->button(), event->globalPosition().toPoint());
}

void DaftarView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterDitekan();
        // Accepting the key and returning keeps the base class from also acting on Enter.
        event->accept();
        return;
    }
    // Selecting keeps the list where it is across, so Left and Right scroll it sideways themselves.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                          : QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace catalogue::ui
