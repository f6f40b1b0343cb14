#include "platform/ui/Keys.h"

#include <QApplication>
#include <QWidget>

namespace platform {

namespace {

// QKeyEvent keeps its text in a protected member: reached through a class of
// our own, the event that is on its way is changed in place, so that every
// filter and control after this one sees the same single key press.
struct KeyText : QKeyEvent
{
    static void clear(QKeyEvent* event) { event->*(&KeyText::m_text) = QString(); }
};

// Alt held, and not as part of AltGr: X11 gives AltGr as the group switch,
// other keyboards (a remote desktop's, say) as Ctrl+Alt.
bool altWithoutAltGr(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    return (m & Qt::AltModifier) && !(m & (Qt::ControlModifier | Qt::GroupSwitchModifier));
}

class AltTypesNothing : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (altWithoutAltGr(key) && !key->text().isEmpty())
                KeyText::clear(key);
        }
        return false;
    }
};

} // namespace

void makeAltTypeNothing()
{
    static QObject* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new AltTypesNothing(qApp);
    QObject::connect(filter, &QObject::destroyed, [] { filter = nullptr; });
    qApp->installEventFilter(filter);
}

QWidget* nextTabStopIn(const QWidget* container, QWidget* from)
{
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

} // namespace platform
