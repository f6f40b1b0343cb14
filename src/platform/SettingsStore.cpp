#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kProductCode = QStringLiteral("QUENDAL-1A");
QString g_applicationName = kProductCode;

QString fixed(const char* text)
{
    return QString::fromUtf8(text);
}

QString firstCalculator()
{
    const QStringList systemFolders{QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
                                    QStringLiteral("/bin")};
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name), systemFolders);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

Setting make(const char* section, const char* key, std::function<QString()> def)
{
    return Setting{QString::fromLatin1(section), QString::fromLatin1(key), std::move(def)};
}

Setting makeFixed(const char* section, const char* key, const char* def)
{
    const QString value = fixed(def);
    return make(section, key, [value] { return value; });
}

QString fullKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kProductCode, g_applicationName);
}

// The store may hold a school's database key: readable by its owner only, in a
// folder only the owner can enter. A missing file is made so before the store
// writes it (its replacements keep the mode of the file they replace).
void makePrivate(const QString& fileName, bool create)
{
    const QFileInfo info(fileName);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (create)
        QDir().mkpath(info.absolutePath());
    ::chmod(folder.constData(), S_IRWXU);
    const QByteArray file = QFile::encodeName(fileName);
    if (create) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0)
            ::close(fd);
    }
    ::chmod(file.constData(), S_IRUSR | S_IWUSR);
}

} // namespace

namespace settings {

const Setting& jenisDatabase()
{
    static const Setting s = makeFixed("Database", "JenisDatabase", "access");
    return s;
}

const Setting& passwordDatabaseMdb()
{
    static const Setting s = makeFixed("Database", "PasswordDatabaseMdb", "tamu lembing");
    return s;
}

const Setting& passwordDatabaseLain()
{
    static const Setting s = makeFixed("Database", "PasswordDatabaseLain", "^;(<&!=>)%@Q.Lembran");
    return s;
}

const Setting& passwordDatabaseCadangan()
{
    static const Setting s = makeFixed("Database", "PasswordDatabaseCadangan", "58%^&)19kx%^&)9#~%^&");
    return s;
}

const Setting& mySqlServer()
{
    static const Setting s = makeFixed("SERVER", "MySQLSERVER", "localhost");
    return s;
}

const Setting& mySqlPort()
{
    static const Setting s = makeFixed("SERVER", "MySQLPORT", "3306");
    return s;
}

const Setting& mySqlUser()
{
    static const Setting s = makeFixed("SERVER", "MySQLUSER", "root");
    return s;
}

const Setting& mySqlPassword()
{
    static const Setting s = makeFixed("SERVER", "MySQLPASSWORD", "");
    return s;
}

const Setting& calculator()
{
    static const Setting s = make("Programs", "Calculator", firstCalculator);
    return s;
}

const Setting& controlPanelApplet(int number)
{
    static const std::vector<Setting> applets = [] {
        std::vector<Setting> v;
        for (int n = 0; n <= 20; ++n)
            v.push_back(Setting{QStringLiteral("ControlPanel"), QStringLiteral("Applet%1").arg(n), [] { return QString(); }});
        return v;
    }();
    static const Setting none{QStringLiteral("ControlPanel"), QString(), [] { return QString(); }};
    return number >= 0 && number < int(applets.size()) ? applets[std::size_t(number)] : none;
}

const std::vector<const Setting*>& all()
{
    static const std::vector<const Setting*> list = [] {
        std::vector<const Setting*> v{&jenisDatabase(), &passwordDatabaseMdb(), &passwordDatabaseLain(),
                                      &passwordDatabaseCadangan(), &mySqlServer(),   &mySqlPort(),
                                      &mySqlUser(),           &mySqlPassword(),        &calculator()};
        for (int n = 0; n <= 20; ++n)
            v.push_back(&controlPanelApplet(n));
        return v;
    }();
    return list;
}

} // namespace settings

QString SettingsStore::value(const Setting& setting)
{
    if (setting.key.isEmpty())
        return QString();
    const QString k = fullKey(setting.section, setting.key);
    QSettings s = store();
    if (s.contains(k))
        return s.value(k).toString();
    return setting.defaultValue ? setting.defaultValue() : QString();
}

void SettingsStore::setValue(const Setting& setting, const QString& value)
{
    if (!setting.key.isEmpty())
        setValue(setting.section, setting.key, value);
}

QString SettingsStore::value(const QString& section, const QString& key, const QString& defaultValue)
{
    return store().value(fullKey(section, key), defaultValue).toString();
}

bool SettingsStore::contains(const QString& section, const QString& key)
{
    return store().contains(fullKey(section, key));
}

void SettingsStore::setValue(const QString& section, const QString& key, const QString& value)
{
    setValues({Entry{section, key, value}});
}

void SettingsStore::setValues(const std::vector<Entry>& values)
{
    // One replacement of the file for them all, and none when every value is stored already.
    QSettings s = store();
    bool same = true;
    for (const Entry& e : values) {
        const QString k = fullKey(e.section, e.key);
        if (!s.contains(k) || s.value(k).toString() != e.value) {
            same = false;
            break;
        }
    }
    if (same)
        return;
    makePrivate(s.fileName(), true);
    for (const Entry& e : values)
        s.setValue(fullKey(e.section, e.key), e.value);
    s.sync();
}

void SettingsStore::makeFilePrivate()
{
    const QString file = store().fileName();
    if (QFileInfo::exists(file))
        makePrivate(file, false);
}

void SettingsStore::setApplicationName(const QString& name)
{
    g_applicationName = name;
}

QString SettingsStore::applicationName()
{
    return g_applicationName;
}

QString SettingsStore::organisationName()
{
    return kProductCode;
}

void SettingsStore::sync()
{
    store().sync();
}

} // namespace platform
