/*
 * Sets the wait cursor when the object is made and restores the cursor exactly once, at done() or
 * at destruction, whichever comes first.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    done();
}

void WaitCursor::done()
{
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
    m_active = false;
}

} // namespace platform
