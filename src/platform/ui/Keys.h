#pragma once

#include <QKeyEvent>

class QWidget;

namespace platform {

// The windows' own Ctrl or Alt letters: Ctrl alone or Alt alone with the key;
// with Shift, Meta or both together the key means nothing to them.
inline bool ctrlOrAltAlone(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers m =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return m == Qt::ControlModifier || m == Qt::AltModifier;
}

// A key pressed with Alt never types: Alt with a key is for the windows' own
// keys and the captions' letters. From now on such a key press reaches every
// window and control without its text; AltGr keeps typing what it gives.
// Once per application.
void makeAltTypeNothing();

// The first control after `from` in the tab chain that lies inside `container`,
// is shown and enabled, and takes the keyboard by Tab; nullptr when none does.
QWidget* nextTabStopIn(const QWidget* container, QWidget* from);

} // namespace platform
