#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace platform {

// One setting the program reads: its section, its one spelling and its default.
struct Setting
{
    QString section;
    QString key;
    std::function<QString()> defaultValue;
};

// Every key the program reads, in one place.
namespace settings {
// Section "Database"
const Setting& jenisDatabase();
const Setting& passwordDatabaseMdb();
const Setting& passwordDatabaseLain();
const Setting& passwordDatabaseCadangan();
// Section "SERVER": the server back end. The password is kept only through the SecretProtector.
const Setting& mySqlServer();
const Setting& mySqlPort();
const Setting& mySqlUser();
const Setting& mySqlPassword();
// Section "Programs": the calculator started from the ribbon.
const Setting& calculator();
// Section "ControlPanel": the command standing in for control-panel applet n (0 to 20).
const Setting& controlPanelApplet(int number);

const std::vector<const Setting*>& all();
} // namespace settings

// The per-user settings store. Organisation is the product code, application
// the name the program passes (usually the product code too).
class SettingsStore
{
public:
    // A store file that is no regular file of a settings file's size (a pipe, a
    // device, a folder, a huge file) reads as empty and is never written: a write
    // to it fails and changes nothing. So does a write while its lock file beside
    // it is no such file either, or while another process holds that lock for
    // longer than lockWait. The setters say whether the value is stored.
    static QString value(const Setting& setting);
    static bool setValue(const Setting& setting, const QString& value);

    // Free-form access for records kept under their own sections (the regional values).
    static QString value(const QString& section, const QString& key, const QString& defaultValue = QString());
    static bool contains(const QString& section, const QString& key);
    static bool setValue(const QString& section, const QString& key, const QString& value);
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };
    // Several values in one write of the file; nothing is written when all are stored already.
    static bool setValues(const std::vector<Entry>& values);

    // The file is kept readable by its owner only (0600, in a 0700 folder); this
    // sets those modes on a file made earlier by other means.
    static void makeFilePrivate();

    // How long a write waits for the lock another process holds; tests shorten it.
    static std::chrono::milliseconds lockWait();
    static void setLockWait(std::chrono::milliseconds wait);
    // Called as a write tries that lock, at each try of its wait; tests count the tries.
    static void setLockTryHook(std::function<void()> hook);

    static void setApplicationName(const QString& name);
    static QString applicationName();
    static QString organisationName();
    static void sync();
};

} // namespace platform
