#pragma once

#include <QKeyEvent>

namespace platform {

// The windows' own Ctrl or Alt letters: Ctrl alone or Alt alone with the key;
// with Shift, Meta or both together the key means nothing to them.
inline bool ctrlOrAltAlone(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers m =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return m == Qt::ControlModifier || m == Qt::AltModifier;
}

} // namespace platform
