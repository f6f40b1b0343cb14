#include "platform/SettingsStore.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

const QString kProductCode = QStringLiteral("QUENDAL-1A");
QString g_applicationName = kProductCode;
std::chrono::milliseconds g_lockWait{3000};
std::function<void()> g_lockTryHook;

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

// The one file the store keeps, as QSettings would name it for the user; no
// other file (the organisation's or the system's) is read.
QString storeFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(kProductCode + QLatin1Char('/') + g_applicationName + QLatin1String(".ini"));
}

// QSettings writes under a lock file beside the file, which QLockFile opens by
// name and reads when it is there already: a pipe there would hold the write for
// ever, a device feed it without end, and a folder never goes as a stale lock
// does; a link to nothing can be neither made nor read nor removed as stale, and
// is waited on for ever too. Removing a stale lock takes a lock of its own
// (".rmlock"), and so on down. A write is let at them only while each is a
// regular file of a settings file's size (links followed) or truly missing.
bool locksUsable(const QString& file)
{
    QByteArray lock = QFile::encodeName(file) + ".lock";
    for (;;) {
        struct stat st;
        if (::stat(lock.constData(), &st) != 0)
            return errno == ENOENT && ::lstat(lock.constData(), &st) != 0;
        if (!S_ISREG(st.st_mode) || st.st_size > maxFileBytes(FileKind::Settings))
            return false;
        lock += ".rmlock";
    }
}

// Whether anyone, this process included, holds a record lock (fcntl's own or an
// open file description's) on any part of the file.
bool heldByRecordLock(int fd)
{
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    // Asked as a lock of this description, so that this process's own locks count too.
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return true;
    return probe.l_type != F_UNLCK;
}

// How long an empty lock must stay empty before it is taken as left behind.
constexpr std::chrono::milliseconds kEmptyLockMoment{200};

// QLockFile makes its lock file, locks it with flock and fcntl and writes its pid
// into it at once. One that stays empty was left by a writer stopped in between,
// and QLockFile would take it as stale only once it is half a minute old, holding
// the save (and a start that saves) that long. It is removed here when it is
// still empty after a moment and nobody holds it locked in either way, under its
// own removal lock as QLockFile removes a stale one. Only the first empty lock
// down the chain is in the way: those below it serve only to remove it.
void removeEmptyLock(const QString& file)
{
    QByteArray lock = QFile::encodeName(file) + ".lock";
    struct stat seen;
    for (;;) {
        if (::stat(lock.constData(), &seen) != 0 || !S_ISREG(seen.st_mode))
            return;
        if (seen.st_size == 0)
            break;
        lock += ".rmlock";
    }
    std::this_thread::sleep_for(kEmptyLockMoment);
    QLockFile removal(QFile::decodeName(lock + ".rmlock"));
    if (!removal.tryLock(0))
        return;
    const int fd = ::open(lock.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat now;
    if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino &&
        now.st_size == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && !heldByRecordLock(fd))
        ::unlink(lock.constData());
    ::close(fd);
}

// A save waiting for the lock looks this often whether it has become an empty
// one that nobody holds any more.
constexpr std::chrono::milliseconds kLookAgain{100};

// Waits for the lock at most lockWait. An empty lock that its holder lets go
// during the wait is no more stale to QLockFile than before it: it is removed
// here between the tries too, while the wait leaves time to look at it.
bool takeLock(QLockFile& lock, const QString& file)
{
    using namespace std::chrono;
    const auto end = steady_clock::now() + g_lockWait;
    for (;;) {
        if (g_lockTryHook)
            g_lockTryHook();
        const auto left = duration_cast<milliseconds>(end - steady_clock::now());
        if (lock.tryLock(std::clamp(left, milliseconds(0), kLookAgain)))
            return true;
        if (left <= kLookAgain)
            return false;
        if (left > kLookAgain + kEmptyLockMoment)
            removeEmptyLock(file);
    }
}

// Whether nothing stands at the path: a settings file not made yet.
bool missing(const QString& file)
{
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) != 0 && errno == ENOENT;
}

// QSettings opens the file by name and reads it whole, so a pipe there would hold
// it for ever and a huge file fill the memory. It is let at the file only when
// that is a regular file of a settings file's size or missing; anything else
// reads as an empty store and is never written over.
std::unique_ptr<QSettings> store(const QString& file)
{
    QFile check;
    switch (openRegularFile(check, file, maxFileBytes(FileKind::Settings))) {
    case FileCheck::Ok:
        break;
    case FileCheck::CannotOpen:
        if (missing(file))
            break;
        return nullptr;
    default:
        return nullptr;
    }
    check.close();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

std::unique_ptr<QSettings> store()
{
    return store(storeFile());
}

// Changes the mode of what stands at path (links followed) only when it is of
// the kind expected: a device or a pipe found there keeps its own.
void setModeOf(const QByteArray& path, mode_t kind, mode_t mode)
{
    struct stat st;
    if (::stat(path.constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind)
        ::chmod(path.constData(), mode);
}

// The store may hold a school's database key: readable by its owner only, in a
// folder only the owner can enter. A missing file is made so before the store
// writes it (its replacements keep the mode of the file they replace).
void makePrivate(const QString& fileName, bool create)
{
    const QFileInfo info(fileName);
    if (create)
        QDir().mkpath(info.absolutePath());
    setModeOf(QFile::encodeName(info.absolutePath()), S_IFDIR, S_IRWXU);
    const QByteArray file = QFile::encodeName(fileName);
    if (create) {
        // Never blocking, should a pipe have taken the file's place since it was looked at.
        const int fd =
            ::open(file.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0)
            ::close(fd);
    }
    setModeOf(file, S_IFREG, S_IRUSR | S_IWUSR);
}

// A reader that compares the file's size and time of writing with what it read
// last (QSettings does) would take a file replaced within the same tick of the
// clock by one of the same size for unchanged: the new one is dated a moment later.
void markChanged(const QByteArray& file, const struct stat& before)
{
    struct stat after;
    if (::stat(file.constData(), &after) != 0 || after.st_size != before.st_size)
        return;
    const auto ms = [](const timespec& t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    if (ms(after.st_mtim) > ms(before.st_mtim))
        return;
    const qint64 later = ms(before.st_mtim) + 1;
    const timespec times[2]{{0, UTIME_OMIT}, {time_t(later / 1000), long(later % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, file.constData(), times, 0);
}

// QSettings takes the lock beside the file when it writes and waits for it
// without end, so a live process holding it (however it holds it) would hold
// every save, and a start that saves, as long as it liked. The lock is taken
// here instead, for a bounded time; under it QSettings writes a private copy of
// the file, which then replaces the file whole. QSettings never writes the file
// itself, so it never waits on its lock.
bool writeUnderLock(const QString& file, const std::vector<SettingsStore::Entry>& values)
{
    if (!locksUsable(file))
        return false;
    removeEmptyLock(file);
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    setModeOf(QFile::encodeName(info.absolutePath()), S_IFDIR, S_IRWXU);
    QLockFile lock(file + QLatin1String(".lock"));
    if (!takeLock(lock, file))
        return false;

    // Read again under the lock: another save may have changed the file meanwhile.
    QByteArray content;
    switch (readRegularFile(file, maxFileBytes(FileKind::Settings), content)) {
    case FileCheck::Ok:
        break;
    case FileCheck::CannotOpen:
        if (missing(file))
            break;
        return false;
    default:
        return false;
    }
    // In the settings folder, which only the user can enter: the file may hold a key.
    const QTemporaryDir work(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX"));
    if (!work.isValid())
        return false;
    const QString copy = work.filePath(QStringLiteral("salinan.ini"));
    {
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner) ||
            out.write(content) != content.size() || !out.flush())
            return false;
    }
    {
        QSettings writer(copy, QSettings::IniFormat);
        if (writer.status() != QSettings::NoError)
            return false;
        for (const SettingsStore::Entry& e : values)
            writer.setValue(fullKey(e.section, e.key), e.value);
        writer.sync();
        if (writer.status() != QSettings::NoError)
            return false;
    }
    if (readRegularFile(copy, kNoByteBound, content) != FileCheck::Ok)
        return false;
    makePrivate(file, true);
    const QByteArray target = QFile::encodeName(file);
    struct stat before;
    const bool existed = ::stat(target.constData(), &before) == 0;
    if (!writeFileAtomically(file, content))
        return false;
    if (existed)
        markChanged(target, before);
    return true;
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
            v.push_back(
                Setting{QStringLiteral("ControlPanel"), QStringLiteral("Applet%1").arg(n), [] { return QString(); }});
        return v;
    }();
    static const Setting none{QStringLiteral("ControlPanel"), QString(), [] { return QString(); }};
    return number >= 0 && number < int(applets.size()) ? applets[std::size_t(number)] : none;
}

const std::vector<const Setting*>& all()
{
    static const std::vector<const Setting*> list = [] {
        std::vector<const Setting*> v{&jenisDatabase(),
                                      &passwordDatabaseMdb(),
                                      &passwordDatabaseLain(),
                                      &passwordDatabaseCadangan(),
                                      &mySqlServer(),
                                      &mySqlPort(),
                                      &mySqlUser(),
                                      &mySqlPassword(),
                                      &calculator()};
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
    const std::unique_ptr<QSettings> s = store();
    if (s && s->contains(k))
        return s->value(k).toString();
    return setting.defaultValue ? setting.defaultValue() : QString();
}

bool SettingsStore::setValue(const Setting& setting, const QString& value)
{
    return !setting.key.isEmpty() && setValue(setting.section, setting.key, value);
}

QString SettingsStore::value(const QString& section, const QString& key, const QString& defaultValue)
{
    const std::unique_ptr<QSettings> s = store();
    return s ? s->value(fullKey(section, key), defaultValue).toString() : defaultValue;
}

bool SettingsStore::contains(const QString& section, const QString& key)
{
    const std::unique_ptr<QSettings> s = store();
    return s && s->contains(fullKey(section, key));
}

bool SettingsStore::setValue(const QString& section, const QString& key, const QString& value)
{
    return setValues({Entry{section, key, value}});
}

bool SettingsStore::setValues(const std::vector<Entry>& values)
{
    const QString file = storeFile();
    const std::unique_ptr<QSettings> s = store(file);
    if (!s)
        return false;
    // One replacement of the file for them all, and none when every value is stored already.
    bool same = true;
    for (const Entry& e : values) {
        const QString k = fullKey(e.section, e.key);
        if (!s->contains(k) || s->value(k).toString() != e.value) {
            same = false;
            break;
        }
    }
    if (same)
        return true;
    return writeUnderLock(file, values);
}

std::chrono::milliseconds SettingsStore::lockWait()
{
    return g_lockWait;
}

void SettingsStore::setLockWait(std::chrono::milliseconds wait)
{
    g_lockWait = wait;
}

void SettingsStore::setLockTryHook(std::function<void()> hook)
{
    g_lockTryHook = std::move(hook);
}

void SettingsStore::makeFilePrivate()
{
    const QString file = storeFile();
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
    if (const std::unique_ptr<QSettings> s = store())
        s->sync();
}

} // namespace platform
