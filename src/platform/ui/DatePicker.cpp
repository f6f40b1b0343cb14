#include "platform/ui/DatePicker.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace platform {

DatePicker::DatePicker(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    lineEdit()->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // On the release of a plain click: the press has put the cursor in the part
    // clicked; a drag or a double-click has selected text of the user's own.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()) {
        const Section part = currentSection();
        if (part != NoSection)
            setSelectedSection(part);
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace platform
