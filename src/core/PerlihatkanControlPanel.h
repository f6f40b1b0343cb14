#pragma once

#include <QtGlobal>

namespace core {

// Starts the command configured for control-panel applet 0 to 20; other numbers,
// and applets without a command, do nothing.
void TampilkanControlPanel(qint32 nomor);

} // namespace core
