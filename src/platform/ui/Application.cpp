#include "platform/ui/Application.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Keys.h"

#include <QCoreApplication>

namespace platform {

void setUpApplication()
{
    installFontSubstitutes();
    // The desktop shows the application's name in place of an empty window title
    // (the executable's name when none is set). Windows and message boxes whose
    // title is empty must show an empty title, so the name is a blank.
    QCoreApplication::setApplicationName(QStringLiteral(" "));
    makeAltTypeNothing();
}

} // namespace platform
