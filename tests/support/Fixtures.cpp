#include "support/Fixtures.h"

#include "core/Koneksi.h"
#include "core/Tabel.h"
#include "platform/SettingsStore.h"
#include "platform/db/EmbeddedDatabase.h"
#include "support/Doubles.h"

#include <QDir>
#include <QFile>

namespace testing {

db::ConnectionPtr makeDatabase(const QString& path, const QString& key, bool withSchema)
{
    db::ConnectionPtr c = db::createEmbedded(path, key);
    if (c && withSchema) {
        core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
        core::kirimPerintah(c, core::perintahTambahKolom(c->engine()));
    }
    return c;
}

QStringList columnsOf(db::Connection& connection, const QString& table)
{
    return connection.tableColumns(table);
}

RegisterTemplate::RegisterTemplate()
{
    const SandboxEnvironment env; // the default key, whatever the user's settings hold
    m_key = platform::SettingsStore::value(platform::settings::passwordDatabaseMdb());
    m_ready = m_dir.isValid() && makeDatabase(m_dir.filePath(QStringLiteral("t.mdb")), m_key, true) != nullptr;
}

db::ConnectionPtr RegisterTemplate::copyForProgram(const QString& folder) const
{
    const QString path = QDir(folder).filePath(QStringLiteral("Siswa.mdb"));
    if (!m_ready || !QFile::copy(m_dir.filePath(QStringLiteral("t.mdb")), path))
        return nullptr;
    core::LokasiDatabase() = path;
    return db::openEmbedded(path, m_key);
}

} // namespace testing
