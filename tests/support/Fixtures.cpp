#include "support/Fixtures.h"

#include "core/Tabel.h"
#include "platform/db/EmbeddedDatabase.h"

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

} // namespace testing
