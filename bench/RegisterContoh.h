#pragma once

// Registers of sample students for the benchmarks: an embedded file, or a
// database of its own on the test server (see Pasangan.h for its address).

#include "core/Tabel.h"
#include "platform/db/Database.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/db/ServerDatabase.h"
#include "students/RecordSiswa.h"

#include "Pasangan.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace bench {

// A database of its own on the test server, with the register's tables; dropped again by dropServerDatabase.
inline QString makeServerDatabase()
{
    const QString name = QStringLiteral("register_bench_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    db::ConnectionPtr admin = db::openServer(pasangan::alamatServerUji());
    if (!admin || !admin->execute(QStringLiteral("CREATE DATABASE `%1`").arg(name)).ok())
        return QString();
    db::ConnectionPtr c = db::openServer(pasangan::alamatServerUji(name));
    if (!c)
        return QString();
    core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
    return name;
}

inline void dropServerDatabase(const QString& name)
{
    if (name.isEmpty())
        return;
    if (db::ConnectionPtr admin = db::openServer(pasangan::alamatServerUji()))
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
}

// A student's value in a column: names and places of a usual length, some
// columns left empty as in a real register; one in five has graduated.
inline QString sampleValue(int student, int column)
{
    static const char* const names[] = {"Ani",  "Budi", "Cici",  "Dedi", "Eka",  "Fajar",
                                        "Gita", "Hadi", "Intan", "Joko", "Kiki", "Lestari"};
    const QString kolom = students::recordSiswa()[std::size_t(column)].kolom;
    if (kolom == QLatin1String("NIS"))
        return QString::number(2000000 + student);
    if (kolom == QLatin1String("NISN"))
        return QStringLiteral("00%1").arg(99000000 + student * 7);
    if (kolom == QLatin1String("Status")) {
        static const char* const status[] = {"LULUS", "AKTIF", "AKTIF", "PINDAH", "KELUAR"};
        return QString::fromLatin1(status[student % 5]);
    }
    if (kolom == QLatin1String("X"))
        return student % 2 ? QStringLiteral("X2") : QStringLiteral("X1");
    if (kolom == QLatin1String("A_LahirTanggal"))
        return QStringLiteral("%1/%2/20%3").arg(1 + student % 12).arg(1 + student % 28).arg(5 + student % 5);
    if (column % 9 == 8)
        return QString();
    return QString::fromLatin1(names[(student + column) % 12]) + QLatin1Char(' ') +
           QString::fromLatin1(names[(student * 7 + column) % 12]) + QStringLiteral(" %1").arg(student % 97);
}

// Adds students first .. first+count-1, in one transaction; several rows per
// statement on the server, where each statement is a round trip. False (and
// why, on stderr) when they are not all stored.
inline bool fillStudents(db::Connection& c, int first, int count)
{
    const int perStatement = c.engine() == db::Engine::Server ? 100 : 1;
    QStringList row;
    for (int i = 0; i < 81; ++i)
        row << QStringLiteral("?");
    const QString one = QLatin1Char('(') + row.join(QLatin1Char(',')) + QLatin1Char(')');
    db::Transaction t(c);
    for (int s = first; s < first + count; s += perStatement) {
        const int n = std::min(perStatement, first + count - s);
        QStringList values;
        db::Params p;
        p.reserve(std::size_t(81 * n));
        for (int r = 0; r < n; ++r) {
            values << one;
            for (int k = 0; k < 81; ++k)
                p.push_back(db::Value(sampleValue(s + r, k)));
        }
        const db::Error e =
            c.execute(QStringLiteral("INSERT INTO MASTERSISWA VALUES %1").arg(values.join(QLatin1Char(','))), p);
        if (!e.ok()) {
            std::fprintf(stderr, "filling the register failed: %s\n", qPrintable(e.message));
            return false;
        }
    }
    const db::Error e = t.commit();
    if (!e.ok())
        std::fprintf(stderr, "filling the register failed: %s\n", qPrintable(e.message));
    return e.ok();
}

// A new embedded register file with the whole schema.
inline db::ConnectionPtr makeEmbeddedRegister(const QString& path, const QString& key)
{
    db::ConnectionPtr c = db::createEmbedded(path, key);
    if (!c)
        return nullptr;
    c->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
    core::kirimPerintah(c, core::perintahTambahKolom(c->engine()));
    return c;
}

} // namespace bench
