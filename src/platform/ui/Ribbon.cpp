/*
 * Draws a ribbon of tabs, each holding captioned categories of large picture buttons, and places
 * only the current tab's categories. AddTab, AddCat and AddButton build the model, each ignoring a
 * repeated id or an unknown parent. Nothing is placed or shown until Refresh; after that, a change
 * of tab, centring or size lays the ribbon out again. Each button is a child RibbonButton that
 * reads its colours through the ribbon.
 */
#include "platform/ui/Ribbon.h"

#include "platform/ui/Pictures.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

constexpr int pictureSize = 32;
constexpr int ribbonHeight = 97; // 1455 twips

QFont ribbonFont()
{
    // The SansSerif hint lets font matching pick another sans face where Tahoma is not installed.
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

// A large ribbon button: picture over a one-line caption, lit when hovered or pressed.
class RibbonButton : public QAbstractButton
{
public:
    RibbonButton(const Ribbon* ribbon, QWidget* parent) : QAbstractButton(parent), m_ribbon(ribbon)
    {
        setFocusPolicy(Qt::NoFocus); // clicking the ribbon leaves the focus in the page
        setFont(ribbonFont());
    }

    void setCaption(const QString& caption)
    {
        setText(caption);
        setShortcut(QKeySequence()); // the captions are plain text, no Alt+letter
    }

    // At least the picture plus 8 on each side, or the caption plus 6 on each side: a caption 60
    // wide gives max(48, 72) = 72.
    int preferredWidth() const
    {
        const QFontMetrics fm(font());
        return qMax(pictureSize + 16, fm.horizontalAdvance(text()) + 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& c = m_ribbon->colors();
        const bool lit = isDown() || m_hover;
        if (lit) {
            const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            if (isDown()) {
                g.setColorAt(0.0, QColor(252, 205, 120));
                g.setColorAt(0.45, QColor(248, 180, 90));
                g.setColorAt(1.0, QColor(253, 225, 140));
            } else {
                g.setColorAt(0.0, QColor(255, 250, 220));
                g.setColorAt(0.45, QColor(255, 232, 160));
                g.setColorAt(1.0, QColor(255, 244, 190));
            }
            p.setPen(QPen(isDown() ? QColor(194, 138, 48) : QColor(219, 185, 90), 1.0));
            p.setBrush(g);
            p.drawRoundedRect(r, 3, 3);
        }
        // The picture is centred 3 pixels from the top, so its bottom row is 34 and the caption
        // starts at 36.
        const QRect iconRect((width() - pictureSize) / 2, 3, pictureSize, pictureSize);
        if (!icon().isNull())
            icon().paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        QColor textColor = lit ? c.hoverText : c.buttonText;
        if (!isEnabled())
            textColor.setAlpha(110);
        p.setPen(textColor);
        p.setFont(font());
        const QRect textRect(0, iconRect.bottom() + 2, width(), height() - iconRect.bottom() - 3);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
    }

    void enterEvent(QEnterEvent* event) override
    {
        m_hover = true;
        update();
        QAbstractButton::enterEvent(event);
    }

    void leaveEvent(QEvent* event) override
    {
        m_hover = false;
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    const Ribbon* m_ribbon;
    bool m_hover = false;
};

Ribbon::Ribbon(QWidget* parent) : QWidget(parent)
{
    setFont(ribbonFont());
    // The fixed vertical policy keeps the ribbon at the 97-pixel height of sizeHint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // paintEvent fills every pixel first, with the stretched skin or the back colour, so Qt need
    // not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const Ribbon::Colors& Ribbon::colors() const
{
    static const Colors black{QColor(130, 130, 130),   QColor(245, 245, 245), QColor(92, 92, 92, 235),
                              QColor(54, 54, 54, 235), QColor(28, 28, 28),    QColor(215, 215, 215),
                              QColor(255, 255, 255),   QColor(30, 30, 30),    QColor(118, 118, 118)};
    static const Colors blue{QColor(142, 176, 218),      QColor(21, 66, 139),   QColor(236, 244, 253, 235),
                             QColor(199, 218, 242, 235), QColor(132, 170, 222), QColor(62, 106, 170),
                             QColor(21, 66, 139),        QColor(21, 66, 139),   QColor(164, 192, 228)};
    static const Colors silver{QColor(182, 186, 194),      QColor(56, 60, 70),    QColor(251, 251, 253, 235),
                               QColor(216, 220, 228, 235), QColor(160, 166, 178), QColor(88, 92, 104),
                               QColor(40, 42, 50),         QColor(40, 42, 50),    QColor(188, 192, 202)};
    // Same 0, 1, 2 numbering that setTheme clamps to; any other value gets the black set.
    switch (m_theme) {
    case 1:
        return blue;
    case 2:
        return silver;
    default:
        return black;
    }
}

void Ribbon::AddTab(const QString& tabId, const QString& caption)
{
    for (const auto& tab : std::as_const(m_tabs)) {
        if (tab.id == tabId)
            return;
    }
    // The first tab added becomes current, so a ribbon refreshed without a call to setCurrentTab
    // shows that tab.
    m_tabs.append(Tab{tabId, caption, QRect()});
    if (m_tabs.size() == 1)
        m_currentTab = tabId;
}

void Ribbon::AddCat(const QString& catId, const QString& tabId, const QString& caption, bool dialogLauncher)
{
    // A category whose tab has not been added yet is dropped without notice, as is a repeated
    // category id.
    bool tabFound = false;
    for (const auto& tab : std::as_const(m_tabs))
        tabFound = tabFound || tab.id == tabId;
    if (!tabFound)
        return;
    for (const auto& cat : std::as_const(m_cats)) {
        if (cat.id == catId)
            return;
    }
    m_cats.append(Category{catId, tabId, caption, dialogLauncher, QRect()});
}

void Ribbon::AddButton(const QString& buttonId, const QString& catId, const QString& caption, int pictureIndex)
{
    bool catFound = false;
    for (const auto& cat : std::as_const(m_cats))
        catFound = catFound || cat.id == catId;
    // Likewise, a button needs its category to be added first, and an id already in use is
    // ignored.
    if (!catFound || buttonById(buttonId))
        return;
    auto* widget = new RibbonButton(this, this);
    widget->setObjectName(buttonId);
    widget->setCaption(caption);
    // The index is kept with the button, so setImageList can look its picture up again later.
    widget->setIcon(picture(pictureIndex));
    widget->setIconSize(QSize(pictureSize, pictureSize));
    widget->hide(); // shown by the next Refresh
    connect(widget, &QAbstractButton::clicked, this,
            [this, buttonId, caption] { emit ButtonClick(buttonId, caption); });
    m_buttons.append(Button{buttonId, catId, caption, pictureIndex, widget});
}

void Ribbon::RemoveButton(const QString& buttonId)
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i).id != buttonId)
            continue;
        RibbonButton* widget = m_buttons.at(i).widget;
        // The widget leaves the list before it goes, so a later layout never touches it; the
        // layout is not redone here.
        m_buttons.removeAt(i);
        widget->hide();
        widget->setObjectName(QString()); // no longer found as the button of that id
        widget->deleteLater();
        return;
    }
}

void Ribbon::Refresh()
{
    // From here on, layoutRibbon, paintEvent and tab clicks do their full work; before this, only
    // the skin is drawn.
    m_refreshed = true;
    layoutRibbon();
    update();
}

void Ribbon::setTheme(int theme)
{
    // Same clamping as skinPicture, so the skin and the colour set match. Each button reads these
    // colours when it paints, so each one is repainted too.
    m_theme = (theme == 1 || theme == 2) ? theme : 0;
    update();
    for (const auto& button : std::as_const(m_buttons))
        button.widget->update();
}

QPixmap Ribbon::LoadBackground() const
{
    return skinPicture(m_theme);
}

QColor Ribbon::BackColor() const
{
    return colors().back;
}

void Ribbon::setImageList(const QList<QIcon>& images)
{
    m_images = images;
    for (const auto& button : std::as_const(m_buttons))
        button.widget->setIcon(picture(button.picture));
}

void Ribbon::setButtonCenter(bool center)
{
    m_buttonCenter = center;
    if (m_refreshed)
        layoutRibbon();
}

void Ribbon::setCurrentTab(const QString& tabId)
{
    for (const auto& tab : std::as_const(m_tabs)) {
        if (tab.id == tabId) {
            m_currentTab = tabId;
            if (m_refreshed)
                layoutRibbon();
            update();
            return;
        }
    }
}

QAbstractButton* Ribbon::buttonById(const QString& buttonId) const
{
    for (const auto& button : m_buttons) {
        if (button.id == buttonId)
            return button.widget;
    }
    return nullptr;
}

QStringList Ribbon::buttonIds() const
{
    QStringList ids;
    for (const auto& button : m_buttons)
        ids.append(button.id);
    return ids;
}

QSize Ribbon::sizeHint() const
{
    return QSize(640, ribbonHeight);
}

QSize Ribbon::minimumSizeHint() const
{
    return QSize(100, ribbonHeight);
}

QIcon Ribbon::picture(int index) const
{
    // The index is 1-based, as in mainImageList: index 18 is entry 17, and 0 or any index past the
    // list gives a null icon.
    if (index < 1 || index > m_images.size())
        return QIcon();
    return m_images.at(index - 1);
}

int Ribbon::tabHeight() const
{
    // With a 13-pixel line this is 22, which is also where the body starts.
    return fontMetrics().height() + 9;
}

int Ribbon::captionRowHeight() const
{
    return fontMetrics().height() + 2;
}

void Ribbon::layoutRibbon()
{
    if (!m_refreshed)
        return;
    const QFontMetrics fm = fontMetrics();
    // Tabs start at x = 6 and sit 2 apart; each is at least 40 wide, or its caption plus 12 on
    // each side: captions 50 and 30 wide give tabs at 6 and 82.
    int x = 6;
    for (auto& tab : m_tabs) {
        const int w = qMax(40, fm.horizontalAdvance(tab.caption) + 24);
        tab.rect = QRect(x, 2, w, tabHeight() - 2);
        x += w + 2;
    }

    const QRect body(2, tabHeight(), width() - 4, height() - tabHeight() - 3);
    // At 97 high with 13-pixel lines, the body is 72 high from y = 22; buttons take rows 25 to 76,
    // and the caption row takes rows 77 to 91.
    const int buttonHeight = body.height() - captionRowHeight() - 5;
    const int gap = 2;
    int catLeft = body.left() + 3;
    for (auto& cat : m_cats) {
        if (cat.tabId != m_currentTab) {
            cat.rect = QRect();
            continue;
        }
        int buttonsWidth = 0;
        for (const auto& button : std::as_const(m_buttons)) {
            if (button.catId == cat.id)
                buttonsWidth += button.widget->preferredWidth() + gap;
        }
        // The gap added after the last button is taken back; a category with no buttons gets 0,
        // not -2.
        buttonsWidth = qMax(0, buttonsWidth - gap);
        const int captionWidth = fm.horizontalAdvance(cat.caption) + (cat.dialogLauncher ? 30 : 16);
        // A category is as wide as its buttons plus 4 on each side, or as its caption plus room
        // for the launcher arrow, whichever is wider.
        const int catWidth = qMax(buttonsWidth + 8, captionWidth);
        cat.rect = QRect(catLeft, body.top() + 2, catWidth, body.height() - 4);
        int bx = cat.rect.left() + 4;
        if (m_buttonCenter)
            bx = cat.rect.left() + (catWidth - buttonsWidth) / 2;
        for (const auto& button : std::as_const(m_buttons)) {
            if (button.catId != cat.id)
                continue;
            const int w = button.widget->preferredWidth();
            button.widget->setGeometry(bx, cat.rect.top() + 1, w, buttonHeight);
            bx += w + gap;
        }
        catLeft += catWidth + 2;
    }

    // Visibility is settled for every button, so buttons of other tabs' categories, which keep
    // their old geometry, are hidden.
    for (const auto& button : std::as_const(m_buttons)) {
        bool onCurrentTab = false;
        for (const auto& cat : std::as_const(m_cats))
            onCurrentTab = onCurrentTab || (cat.id == button.catId && cat.tabId == m_currentTab);
        button.widget->setVisible(onCurrentTab);
    }
}

void Ribbon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto& c = colors();
    const QPixmap skin = skinPicture(m_theme);
    if (skin.isNull())
        p.fillRect(rect(), c.back);
    else
        p.drawPixmap(rect(), skin);
    if (!m_refreshed)
        return;

    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel offsets put the 1-pixel border on pixel centres, so antialiasing draws it sharp.
    const QRectF body = QRectF(2, tabHeight(), width() - 4, height() - tabHeight() - 3).adjusted(0.5, 0.5, 0, 0);
    QLinearGradient bodyFill(body.topLeft(), body.bottomLeft());
    bodyFill.setColorAt(0.0, c.bodyTop);
    bodyFill.setColorAt(1.0, c.bodyBottom);

    // The current tab and the body are one shape, so the tab opens into it.
    QPainterPath shape;
    shape.addRoundedRect(body, 3, 3);
    for (const auto& tab : std::as_const(m_tabs)) {
        if (tab.id != m_currentTab || tab.rect.isNull())
            continue;
        QPainterPath tabPath;
        // Extending the tab 6 pixels down carries it past the body's top edge, so the union has no
        // seam and the border runs round both.
        tabPath.addRoundedRect(QRectF(tab.rect).adjusted(0.5, 0.5, -0.5, 6), 3, 3);
        shape = shape.united(tabPath);
    }
    p.setPen(QPen(c.border, 1.0));
    p.setBrush(bodyFill);
    p.drawPath(shape.simplified());

    p.setFont(font());
    for (const auto& tab : std::as_const(m_tabs)) {
        p.setPen(tab.id == m_currentTab ? c.buttonText : c.tabText);
        p.drawText(tab.rect, Qt::AlignCenter | Qt::TextSingleLine, tab.caption);
    }

    for (const auto& cat : std::as_const(m_cats)) {
        if (cat.rect.isNull())
            continue;
        const QRect captionRow(cat.rect.left(), cat.rect.bottom() - captionRowHeight() + 1, cat.rect.width(),
                               captionRowHeight());
        p.setPen(c.groupText);
        // With a launcher, the caption stays 14 pixels clear of the right edge, where the 7-pixel
        // arrow box sits 11.5 pixels in.
        p.drawText(captionRow.adjusted(2, 0, cat.dialogLauncher ? -14 : -2, 0), Qt::AlignCenter | Qt::TextSingleLine,
                   cat.caption);
        if (cat.dialogLauncher) {
            // The little corner arrow of a dialog launcher.
            const QRectF box(captionRow.right() - 11.5, captionRow.center().y() - 3.5, 7, 7);
            p.setPen(QPen(c.groupText, 1.0));
            p.drawLine(box.topLeft(), box.topRight());
            p.drawLine(box.topLeft(), box.bottomLeft());
            p.drawLine(box.topLeft() + QPointF(2, 2), box.bottomRight());
            p.drawLine(box.bottomRight(), box.bottomRight() - QPointF(3, 0));
            p.drawLine(box.bottomRight(), box.bottomRight() - QPointF(0, 3));
        }
        p.setPen(QPen(c.separator, 1.0));
        // right() + 1.5 centres the line on the first pixel of the 2-pixel gap after the category.
        const qreal sx = cat.rect.right() + 1.5;
        p.drawLine(QPointF(sx, cat.rect.top() + 3), QPointF(sx, cat.rect.bottom() - 2));
    }
}

void Ribbon::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRibbon();
}

void Ribbon::mousePressEvent(QMouseEvent* event)
{
    // Before Refresh the tab rectangles are empty, so no press hits a tab.
    if (event->button() == Qt::LeftButton && m_refreshed) {
        for (const auto& tab : std::as_const(m_tabs)) {
            if (tab.rect.contains(event->position().toPoint())) {
                setCurrentTab(tab.id);
                return;
            }
        }
    }
    QWidget::mousePressEvent(event);
}

} // namespace platform
