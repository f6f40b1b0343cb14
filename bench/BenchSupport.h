#pragma once

// Shared by the benchmarks: pairs of bare and ours measured in turns, the
// medians of every sample taken, and the registers they run on (an embedded
// file, and the test server when REGISTER_TEST_MYSQL_HOST and the rest are set).

#include "core/Tabel.h"
#include "platform/db/Database.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/db/ServerDatabase.h"
#include "students/RecordSiswa.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figure
{
    std::string name;
    double limit = 0; // 0: no target
    std::vector<double> bare;
    std::vector<double> ours;
    double bareMs() const { return median(bare); }
    double oursMs() const { return median(ours); }
};

inline std::vector<Figure>& figures()
{
    static std::vector<Figure> list;
    return list;
}

inline Figure& figure(const std::string& name, double limit)
{
    auto& list = figures();
    auto it = std::find_if(list.begin(), list.end(), [&](const Figure& f) { return f.name == name; });
    if (it != list.end())
        return *it;
    list.push_back(Figure{name, limit, {}, {}});
    return list.back();
}

// Runs bare and ours in turns (bare, ours, bare, ours, ...) so that a busy
// machine weighs on both alike. Every sample of every call and repetition is
// kept for the summary; `between` runs untimed after each pair.
inline void pairs(benchmark::State& state, const std::string& name, double limit, const std::function<void()>& bare,
                  const std::function<void()>& ours, const std::function<void()>& between = {})
{
    using Clock = std::chrono::steady_clock;
    Figure& f = figure(name, limit);
    std::vector<double> b, o;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bare();
        const auto t1 = Clock::now();
        ours();
        const auto t2 = Clock::now();
        b.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        o.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        if (between) {
            state.PauseTiming();
            between();
            state.ResumeTiming();
        }
    }
    f.bare.insert(f.bare.end(), b.begin(), b.end());
    f.ours.insert(f.ours.end(), o.begin(), o.end());
    state.counters["bare_ms"] = median(b);
    state.counters["ours_ms"] = median(o);
    state.counters["ratio"] = median(o) / median(b);
}

// Adds samples measured elsewhere (in child processes, say).
inline void addSamples(const std::string& name, double limit, double bareMs, double oursMs)
{
    Figure& f = figure(name, limit);
    f.bare.push_back(bareMs);
    f.ours.push_back(oursMs);
}

// The medians of all samples of each figure and their ratio.
inline void printSummary()
{
    std::printf("\n%-44s %10s %10s %7s %8s %6s\n", "figure", "ours ms", "bare ms", "ratio", "target", "n");
    for (const Figure& f : figures()) {
        const double ratio = f.bareMs() > 0 ? f.oursMs() / f.bareMs() : 0;
        char target[16] = "-";
        if (f.limit > 0)
            std::snprintf(target, sizeof target, "<= %.1fx", f.limit);
        std::printf("%-44s %10.1f %10.1f %6.2fx %8s %6zu\n", f.name.c_str(), f.oursMs(), f.bareMs(), ratio, target,
                    f.ours.size());
    }
}

// The test server that scripts/test-db-server starts, when its address is set.
inline bool serverAvailable()
{
    return !qEnvironmentVariableIsEmpty("REGISTER_TEST_MYSQL_HOST");
}

inline db::ServerAddress serverAddress(const QString& database = QString())
{
    return db::ServerAddress{qEnvironmentVariable("REGISTER_TEST_MYSQL_HOST"),
                             qEnvironmentVariable("REGISTER_TEST_MYSQL_PORT"),
                             qEnvironmentVariable("REGISTER_TEST_MYSQL_USER"),
                             qEnvironmentVariable("REGISTER_TEST_MYSQL_PASSWORD"), database};
}

// A database of its own on the test server, with the register's tables; dropped again by dropServerDatabase.
inline QString makeServerDatabase()
{
    const QString name = QStringLiteral("register_bench_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    db::ConnectionPtr admin = db::openServer(serverAddress());
    if (!admin || !admin->execute(QStringLiteral("CREATE DATABASE `%1`").arg(name)).ok())
        return QString();
    db::ConnectionPtr c = db::openServer(serverAddress(name));
    if (!c)
        return QString();
    core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
    return name;
}

inline void dropServerDatabase(const QString& name)
{
    if (name.isEmpty())
        return;
    if (db::ConnectionPtr admin = db::openServer(serverAddress()))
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
// statement on the server, where each statement is a round trip.
inline void fillStudents(db::Connection& c, int first, int count)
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
        if (!e.ok())
            std::fprintf(stderr, "filling the register failed: %s\n", qPrintable(e.message));
    }
    t.commit();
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
