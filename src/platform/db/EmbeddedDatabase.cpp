#include "platform/db/EmbeddedDatabase.h"

#include "platform/RegularFile.h"
#include "platform/db/EmbeddedLike.h"
#include "platform/db/StatementCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cstring>
#include <future>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sqlite3.h>

namespace db {

namespace {

constexpr int kCachedStatements = 64;

void finalizeStatement(sqlite3_stmt* statement)
{
    sqlite3_finalize(statement);
}

int g_busyTimeoutMs = 5000;

Error errorFrom(sqlite3* handle, int rc)
{
    const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    ErrorKind kind = ErrorKind::Other;
    switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        kind = ErrorKind::DuplicateKey;
        break;
    case SQLITE_CONSTRAINT_CHECK: // the only checks of the schema are the length limits
        kind = ErrorKind::ValueTooLong;
        break;
    case SQLITE_BUSY:
    case SQLITE_BUSY_RECOVERY:
    case SQLITE_BUSY_SNAPSHOT:
    case SQLITE_LOCKED:
    case SQLITE_LOCKED_SHAREDCACHE:
        kind = ErrorKind::Busy;
        break;
    default:
        if (message.startsWith(QLatin1String("no such table")))
            kind = ErrorKind::TableMissing;
        break;
    }
    return Error{kind, message};
}

class StatementCursor : public RowCursor
{
public:
    explicit StatementCursor(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    bool isNull(int column) const override { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    bool isNumber(int column) const override
    {
        const int type = sqlite3_column_type(m_stmt, column);
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    }
    QString text(int column) const override
    {
        QByteArrayView bytes;
        utf8(column, bytes);
        return QString::fromUtf8(bytes); // a null view (NULL) gives a null string
    }
    bool utf8(int column, QByteArrayView& bytes) const override
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        bytes = p ? QByteArrayView(p, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
        return true;
    }

private:
    sqlite3_stmt* m_stmt;
};

class EmbeddedConnection : public Connection
{
public:
    EmbeddedConnection(sqlite3* handle, std::unique_ptr<StatementLimit> limit, int busyTimeoutMs)
        : m_db(handle), m_limit(std::move(limit)), m_busyTimeoutMs(busyTimeoutMs)
    {
    }
    ~EmbeddedConnection() override
    {
        m_cache.reset();
        sqlite3_close_v2(m_db);
    }

    Engine engine() const override { return Engine::Embedded; }
    bool isOpen() const override { return true; }

    Error forEach(const QString& sql, const Params& params, const std::function<bool(const RowCursor&)>& fn) override
    {
        return run(sql, params, fn);
    }

    Error search(const QString& sql, const Params& params, const std::function<bool(const RowCursor&)>& fn) override
    {
        // Only the LIKE can cost more per row than reading the row: its steps are what is counted.
        m_limit->limited = true;
        m_limit->steps = 0;
        m_limit->stopped = StatementLimit::Stop::None;
        Error error = run(sql, params, fn);
        m_limit->limited = false;
        if (!error.ok() && m_limit->stopped != StatementLimit::Stop::None)
            error.kind = ErrorKind::TooCostly;
        return error;
    }

    void setWaiting(bool waiting) override { sqlite3_busy_timeout(m_db, waiting ? m_busyTimeoutMs : 0); }

    Error begin() override { return query(QStringLiteral("BEGIN IMMEDIATE"), {}).error; }
    Error commit() override { return query(QStringLiteral("COMMIT"), {}).error; }
    Error rollback() override { return query(QStringLiteral("ROLLBACK"), {}).error; }

protected:
    QString columnListStatement(const QString& table) const override
    {
        // The table name is one of the program's own constants; quote it anyway.
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted);
    }
    int columnNameIndex() const override { return 1; }
    QStringList lastColumns() const override
    {
        // Named only when asked: most reads never look at the names. The statement
        // run last is still kept, unless it was finalized: then it was named before.
        if (sqlite3_stmt* stmt = m_lastSql.isNull() ? nullptr : m_cache->find(m_lastSql))
            return columnNames(stmt);
        return m_lastColumns;
    }
    qint64 lastAffected() const override { return sqlite3_changes(m_db); }

private:
    static QStringList columnNames(sqlite3_stmt* stmt)
    {
        QStringList names;
        const int count = sqlite3_column_count(stmt);
        names.reserve(count);
        for (int i = 0; i < count; ++i)
            names << QString::fromUtf8(sqlite3_column_name(stmt, i));
        return names;
    }

    Error run(const QString& sql, const Params& params, const std::function<bool(const RowCursor&)>& fn)
    {
        m_lastSql = QString();
        m_lastColumns.clear();
        sqlite3_stmt* stmt = m_cache->acquire(sql);
        bool cached = stmt != nullptr;
        if (!stmt) {
            const QByteArray text = sql.toUtf8();
            const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(stmt);
                return errorFrom(m_db, rc);
            }
            cached = stmt && m_cache->adopt(sql, stmt);
        }
        if (!stmt) // an empty statement
            return Error{};

        // The bound values' bytes, kept until the statement has run and let go of them.
        std::vector<char> bound;
        Error error = step(stmt, params, fn, bound);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (cached) {
            m_cache->release(sql);
            m_lastSql = sql;
        } else {
            m_lastColumns = columnNames(stmt);
            sqlite3_finalize(stmt);
        }
        return error;
    }

    Error step(sqlite3_stmt* stmt, const Params& params, const std::function<bool(const RowCursor&)>& fn,
               std::vector<char>& utf8)
    {
        if (int(params.size()) != sqlite3_bind_parameter_count(stmt))
            return Error{ErrorKind::Other, QStringLiteral("Wrong number of parameters")};
        // The values in UTF-8 one after another in one buffer, bound without a copy:
        // one allocation for a row of 81 values, not two for each.
        std::size_t room = 0;
        for (const Value& v : params)
            room += std::size_t(v.text().size()) * 3;
        utf8.assign(room + 1, '\0');
        char* at = utf8.data();
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = int(i) + 1;
            int rc;
            if (params[i].isNull()) {
                rc = sqlite3_bind_null(stmt, index);
            } else {
                const QString& text = params[i].text();
                char* const start = at;
                if (QtPrivate::isAscii(QStringView(text))) {
                    for (const QChar c : text)
                        *at++ = char(c.unicode());
                } else {
                    const QByteArray bytes = text.toUtf8();
                    std::memcpy(at, bytes.constData(), std::size_t(bytes.size()));
                    at += bytes.size();
                }
                rc = sqlite3_bind_text64(stmt, index, start, sqlite3_uint64(at - start), SQLITE_STATIC, SQLITE_UTF8);
            }
            if (rc != SQLITE_OK)
                return errorFrom(m_db, rc);
        }
        StatementCursor cursor(stmt);
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE)
                return Error{};
            if (rc != SQLITE_ROW)
                return errorFrom(m_db, sqlite3_extended_errcode(m_db));
            if (fn && !fn(cursor))
                return Error{};
        }
    }

    sqlite3* m_db;
    std::unique_ptr<StatementLimit> m_limit; // the LIKE of this connection reads it
    const int m_busyTimeoutMs;               // as opened; setWaiting(true) gives it back
    std::unique_ptr<StatementCache<sqlite3_stmt, finalizeStatement>> m_cache =
        std::make_unique<StatementCache<sqlite3_stmt, finalizeStatement>>(kCachedStatements);
    QString m_lastSql;         // the statement run last, when the cache kept it
    QStringList m_lastColumns; // the names of the one run last, when it was not kept
};

// The file's key as the cipher derives it from a passphrase: PBKDF2-HMAC-SHA1
// over the file's salt (its first 16 bytes), 64,000 rounds, 32 bytes. Each
// derivation takes tens of milliseconds and windows open a connection each time
// they load, so a key derived once is kept in memory for the rest of the run,
// by passphrase and salt: a file replaced by another has another salt.
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kKdfRounds = 64000;

QByteArray deriveRawKey(const QByteArray& passphrase, const QByteArray& salt)
{
    QByteArray key(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), int(passphrase.size()),
                               reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), kKdfRounds,
                               kKeyBytes, reinterpret_cast<unsigned char*>(key.data())) != 1)
        return QByteArray();
    // The cipher's raw-key form with an explicit salt: x'<key><salt>' in hex.
    return "x'" + key.toHex() + salt.toHex() + "'";
}

// The keys derived or being derived, by salt and passphrase.
QMutex g_keyMutex;
QHash<QByteArray, std::shared_future<QByteArray>> g_keys;

std::shared_future<QByteArray> keyFor(const QByteArray& passphrase, const QByteArray& salt, bool onHelperThread)
{
    const QByteArray id = salt + passphrase;
    QMutexLocker lock(&g_keyMutex);
    if (auto it = g_keys.constFind(id); it != g_keys.constEnd())
        return it.value();
    std::shared_future<QByteArray> key =
        std::async(onHelperThread ? std::launch::async : std::launch::deferred, deriveRawKey, passphrase, salt).share();
    g_keys.insert(id, key);
    return key;
}

QByteArray rawKeyFor(const QByteArray& passphrase, const QByteArray& salt)
{
    const QByteArray key = keyFor(passphrase, salt, false).get();
    if (key.isEmpty()) {
        QMutexLocker lock(&g_keyMutex);
        g_keys.remove(salt + passphrase); // a failed derivation is tried again next time
    }
    return key;
}

// The salt of an existing regular file; empty when it is shorter than a salt or
// no regular file (a pipe would block the engine's open, a device feed it without end).
QByteArray saltOf(const QString& path)
{
    QFile file;
    if (platform::openRegularFile(file, path, platform::kNoByteBound) != platform::FileCheck::Ok)
        return QByteArray();
    const QByteArray salt = file.read(kSaltBytes);
    return salt.size() == kSaltBytes ? salt : QByteArray();
}

// Each page ends in a reserve holding its initialisation vector and the HMAC-SHA1
// of its cipher text, that vector and its number, under a key derived from the
// file's key in two rounds over the salt with each byte masked; the reserve is
// rounded up to a whole cipher block. The first page's salt is not covered.
constexpr int kPageBytes = 4096;
constexpr int kIvBytes = 16;
constexpr int kMacBytes = 20;
constexpr int kReserveBytes = 48;
constexpr int kMacKeyRounds = 2;
constexpr char kMacSaltMask = 0x3a;

bool firstPageFits(const QByteArray& page, const QByteArray& rawKey)
{
    const QByteArray key = QByteArray::fromHex(rawKey.mid(2, 2 * kKeyBytes));
    QByteArray salt = page.left(kSaltBytes);
    for (char& c : salt)
        c ^= kMacSaltMask;
    unsigned char macKey[kKeyBytes];
    if (key.size() != kKeyBytes ||
        PKCS5_PBKDF2_HMAC_SHA1(key.constData(), kKeyBytes, reinterpret_cast<const unsigned char*>(salt.constData()),
                               kSaltBytes, kMacKeyRounds, kKeyBytes, macKey) != 1)
        return false;
    const int covered = kPageBytes - kSaltBytes - kReserveBytes + kIvBytes;
    QByteArray data = page.mid(kSaltBytes, covered);
    data.append("\x01\x00\x00\x00", 4); // the page's number, least significant byte first
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macBytes = 0;
    if (!HMAC(EVP_sha1(), macKey, kKeyBytes, reinterpret_cast<const unsigned char*>(data.constData()),
              std::size_t(data.size()), mac, &macBytes) ||
        macBytes != kMacBytes)
        return false;
    return CRYPTO_memcmp(mac, page.constData() + kSaltBytes + covered, kMacBytes) == 0;
}

ConnectionPtr openHandle(const QByteArray& file, const QByteArray& keyBytes, int flags, Error* error)
{
    auto fail = [&](sqlite3* handle, int rc) -> ConnectionPtr {
        if (error)
            *error = errorFrom(handle, rc);
        if (handle)
            sqlite3_close_v2(handle);
        return nullptr;
    };

    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK)
        return fail(handle, rc);
    sqlite3_extended_result_codes(handle, 1);
    // Another workstation writing the same file holds it for a moment: wait that long, from the first
    // read on, and then fail as busy rather than at once.
    sqlite3_busy_timeout(handle, g_busyTimeoutMs);

    rc = sqlite3_key(handle, keyBytes.constData(), int(keyBytes.size()));
    if (rc != SQLITE_OK)
        return fail(handle, rc);
    rc = sqlite3_exec(handle, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(handle, rc);
    // One read proves the key: a wrong one fails here with "file is encrypted or is not a database".
    rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(handle, sqlite3_extended_errcode(handle));
    auto limit = std::make_unique<StatementLimit>();
    if (!installLike(handle, limit.get()))
        return fail(handle, SQLITE_NOMEM);
    if (error)
        *error = Error{};
    return std::make_shared<EmbeddedConnection>(handle, std::move(limit), g_busyTimeoutMs);
}

ConnectionPtr openExisting(const QString& path, const QString& key, bool unchanged, Error* error)
{
    auto fail = [error](const char* why) -> ConnectionPtr {
        if (error)
            *error = Error{ErrorKind::Other, QString::fromUtf8(why)};
        return nullptr;
    };
    // Opening never creates: an empty or missing path fails before the engine sees it,
    // and so does anything that is no regular file.
    const QByteArray salt = saltOf(path);
    if (salt.isEmpty())
        return fail("The database file is missing, empty or no regular file");
    const QByteArray raw = rawKeyFor(key.toUtf8(), salt);
    if (raw.isEmpty())
        return fail("The key cannot be derived");
    if (!unchanged)
        return openHandle(QFile::encodeName(path), raw, SQLITE_OPEN_READWRITE, error);
    // An immutable file is read without locks, journal or log: the engine neither
    // rolls back a journal beside it nor folds a log into it. The name is ours, so
    // it is the one place where a URI is given.
    const QByteArray absolute = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return openHandle("file:" + absolute.toPercentEncoding("/") + "?immutable=1", raw,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
}

} // namespace

void prepareEmbeddedKey(const QString& path, const QString& key)
{
    const QByteArray salt = saltOf(path);
    if (!salt.isEmpty())
        keyFor(key.toUtf8(), salt, true);
}

int embeddedBusyTimeout()
{
    return g_busyTimeoutMs;
}

void setEmbeddedBusyTimeout(int milliseconds)
{
    g_busyTimeoutMs = milliseconds;
}

ConnectionPtr openEmbedded(const QString& path, const QString& key, Error* error)
{
    return openExisting(path, key, false, error);
}

ConnectionPtr openEmbeddedUnchanged(const QString& path, const QString& key, Error* error)
{
    return openExisting(path, key, true, error);
}

bool embeddedKeyFits(const QString& path, const QString& key)
{
    QFile file;
    if (platform::openRegularFile(file, path, platform::kNoByteBound) != platform::FileCheck::Ok)
        return false;
    const QByteArray page = file.read(kPageBytes);
    if (page.size() != kPageBytes)
        return false;
    const QByteArray raw = rawKeyFor(key.toUtf8(), page.left(kSaltBytes));
    return !raw.isEmpty() && firstPageFits(page, raw);
}

ConnectionPtr createEmbedded(const QString& path, const QString& key, Error* error)
{
    if (path.isEmpty() || QFileInfo::exists(path)) {
        if (error)
            *error = Error{ErrorKind::Other, QStringLiteral("The file exists already")};
        return nullptr;
    }
    ConnectionPtr c =
        openHandle(QFile::encodeName(path), key.toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    // The header is written at once: a new file is a database on disk, never an empty file.
    if (c) {
        const Error e = c->execute(QStringLiteral("PRAGMA user_version = 0"));
        if (!e.ok()) {
            if (error)
                *error = e;
            return nullptr;
        }
    }
    return c;
}

} // namespace db
