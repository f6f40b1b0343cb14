/*
 * Turns an applet number into a command read from the settings store and launches it shown
 * normally; the range check comes before any settings read.
 */
#include "core/PerlihatkanControlPanel.h"

#include "platform/Launcher.h"
#include "platform/SettingsStore.h"

namespace core {

void TampilkanControlPanel(qint32 nomor)
{
    if (nomor < 0 || nomor > 20)
        return;
    const QString perintah = platform::SettingsStore::value(platform::settings::controlPanelApplet(nomor));
    if (!perintah.isEmpty())
        platform::Launcher::startCommandLine(perintah, platform::Launcher::Show::Normal);
}

} // namespace core
