#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace platform {

class RibbonButton;

// The ribbon command bar: tabs, labelled categories on each tab and large
// picture-over-caption buttons in each category. Add* only record; Refresh()
// lays the ribbon out and draws it. A click on a button emits ButtonClick with
// the id and caption it was added with. Each button's object name is its id.
class Ribbon : public QWidget
{
    Q_OBJECT

public:
    explicit Ribbon(QWidget* parent = nullptr);

    // Adding an id that is already there, or to a tab or category that is not, does nothing.
    void AddTab(const QString& tabId, const QString& caption);
    void AddCat(const QString& catId, const QString& tabId, const QString& caption, bool dialogLauncher);
    void AddButton(const QString& buttonId, const QString& catId, const QString& caption, int pictureIndex);
    // Takes a button away (its widget goes once the event it may be clicked in is done);
    // an id that is not there does nothing. Refresh() lays the rest out again.
    void RemoveButton(const QString& buttonId);
    void Refresh();

    // 0 black, 1 blue, 2 silver; any other value is taken as 0.
    int Theme() const { return m_theme; }
    void setTheme(int theme);
    QPixmap LoadBackground() const;
    QColor BackColor() const;

    // Pictures for AddButton's 1-based picture index.
    void setImageList(const QList<QIcon>& images);
    // True centres the buttons within their category; false lines them up from its left edge.
    void setButtonCenter(bool center);

    QString currentTab() const { return m_currentTab; }
    void setCurrentTab(const QString& tabId);

    QAbstractButton* buttonById(const QString& buttonId) const;
    QStringList buttonIds() const; // in the order they were added

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void ButtonClick(const QString& id, const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Tab
    {
        QString id;
        QString caption;
        QRect rect;
    };
    struct Category
    {
        QString id;
        QString tabId;
        QString caption;
        bool dialogLauncher = false;
        QRect rect;
    };
    struct Button
    {
        QString id;
        QString catId;
        QString caption;
        int picture = 0;
        RibbonButton* widget = nullptr;
    };

    friend class RibbonButton;
    struct Colors
    {
        QColor back;
        QColor tabText;
        QColor bodyTop;
        QColor bodyBottom;
        QColor border;
        QColor groupText;
        QColor buttonText;
        QColor hoverText;
        QColor separator;
    };
    const Colors& colors() const;

    void layoutRibbon();
    QIcon picture(int index) const;
    int tabHeight() const;
    int captionRowHeight() const;

    QList<Tab> m_tabs;
    QList<Category> m_cats;
    QList<Button> m_buttons;
    QList<QIcon> m_images;
    QString m_currentTab;
    int m_theme = 0;
    bool m_buttonCenter = false;
    bool m_refreshed = false;
};

} // namespace platform
