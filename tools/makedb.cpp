// Leaves a register database ready for a first run beside the program: an
// encrypted DataSiswa.mdb holding the whole schema and database.ini naming it.
// Once either file exists it touches neither.

#include "core/Koneksi.h"
#include "core/Tabel.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/db/EmbeddedDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tamrivo-makedb <program folder>\n");
        return 2;
    }
    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString database = QDir(folder).filePath(QStringLiteral("DataSiswa.mdb"));
    const QString ini = QDir(folder).filePath(QStringLiteral("database.ini"));
    if (QFileInfo::exists(database) || QFileInfo::exists(ini))
        return 0;

    // The key the first connection attempt chooses for a name ending in mdb, at its default.
    const QString key = platform::settings::passwordDatabaseMdb().defaultValue();
    db::Error error;
    db::ConnectionPtr connection = db::createEmbedded(database, key, &error);
    if (!connection) {
        std::fprintf(stderr, "tamrivo-makedb: %s\n", qPrintable(error.message));
        return 1;
    }
    core::kirimPerintah(connection, core::perintahBuatTabel(connection->engine()));
    core::kirimPerintah(connection, core::perintahTambahKolom(connection->engine()));
    connection.reset();

    platform::ProgramFolder::setOverride(folder);
    core::LokasiDatabase() = database;
    if (!core::SimpanLokasiDatabase()) {
        std::fprintf(stderr, "tamrivo-makedb: cannot write %s\n", qPrintable(ini));
        QFile::remove(database);
        return 1;
    }
    return 0;
}
