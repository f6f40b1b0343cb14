#pragma once

#include <QTableView>

namespace catalogue {
class ModelDaftar;
}

namespace catalogue::ui {

// A list in report view over a ModelDaftar: whole rows selected, one at a time,
// nothing edited, columns as wide as the model says (0 hides one). Selecting a
// row scrolls only up or down, never sideways; Left and Right scroll sideways.
// Tells of each mouse press after
// the list has handled it, and of Enter pressed in it.
class DaftarView : public QTableView
{
    Q_OBJECT

public:
    explicit DaftarView(const QString& name, QWidget* parent);

    void setModelDaftar(ModelDaftar* model);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The selected row, -1 when none is.
    int barisTerpilih() const;
    // Makes the row current and selected.
    void pilihBaris(int row);

signals:
    void mouseDitekan(Qt::MouseButton button, const QPoint& globalPos);
    void enterDitekan();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace catalogue::ui
