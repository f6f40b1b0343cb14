#pragma once

// Our work against the bare work it stands on, measured in turns (bare, ours,
// bare, ours, ...) so that a busy machine weighs on both alike; the figures
// are the medians of all samples and their ratio, each against its target.
// A pair whose work fails (a start that shows no window, a value fetched cut
// short) is no figure: it fails, by name. Beside the pairs, figures held to a
// limit of their own (the memory a piece of work takes, in a process of its
// own, say); and the test server's address.

#include "platform/db/ServerDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pasangan {

// The engine of a pair that uses no database.
inline const std::string tanpaMesin = "-";

struct Angka
{
    std::string nama;
    std::string mesin;
    double batas = 0; // 0: no target
    std::vector<double> bare;
    std::vector<double> ours;
};

// A figure held to a limit of its own rather than to a bare side.
struct Batas
{
    std::string nama;
    std::string mesin;
    double nilai = 0;
    double batas = 0; // 0: no limit
    std::string satuan;
};

struct Kegagalan
{
    std::string nama;
    std::string mesin;
    std::string sebab;
};

inline std::vector<Angka>& semua()
{
    static std::vector<Angka> angka;
    return angka;
}

inline std::vector<Batas>& semuaBatas()
{
    static std::vector<Batas> daftar;
    return daftar;
}

inline std::vector<Kegagalan>& kegagalan()
{
    static std::vector<Kegagalan> daftar;
    return daftar;
}

// Pairs that had nothing to measure on this machine (their workbooks are not
// here, say), with the reason: neither a figure nor a failure.
inline std::vector<Kegagalan>& dilewati()
{
    static std::vector<Kegagalan> daftar;
    return daftar;
}

// The test server that scripts/test-db-server starts, when its address is set
// (REGISTER_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD).
inline bool adaServerUji()
{
    return !qEnvironmentVariableIsEmpty("REGISTER_TEST_MYSQL_HOST");
}

inline db::ServerAddress alamatServerUji(const QString& database = QString())
{
    return db::ServerAddress{qEnvironmentVariable("REGISTER_TEST_MYSQL_HOST"),
                             qEnvironmentVariable("REGISTER_TEST_MYSQL_PORT"),
                             qEnvironmentVariable("REGISTER_TEST_MYSQL_USER"),
                             qEnvironmentVariable("REGISTER_TEST_MYSQL_PASSWORD"), database};
}

// Thrown by either side when its work did not do what it must; the pair fails.
struct Gagal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A side's work must have done this; otherwise the pair fails.
inline void harus(bool done, const char* what)
{
    if (!done)
        throw Gagal(what);
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline Angka& angka(const std::string& nama, const std::string& mesin, double batas)
{
    auto& daftar = semua();
    const auto sama =
        std::find_if(daftar.begin(), daftar.end(), [&](const Angka& x) { return x.nama == nama && x.mesin == mesin; });
    if (sama != daftar.end())
        return *sama;
    daftar.push_back(Angka{nama, mesin, batas, {}, {}});
    return daftar.back();
}

// The pair fails: it is reported by name and makes the run fail. Also for a
// pair that cannot even be measured (its register could not be made, say).
inline void gagal(const std::string& nama, const std::string& mesin, std::string sebab)
{
    // One line: the reason goes into a table.
    std::replace_if(
        sebab.begin(), sebab.end(), [](char c) { return c == '\n' || c == '\t' || c == '\r'; }, ' ');
    kegagalan().push_back({nama, mesin, sebab});
}

inline void gagal(benchmark::State& state, const std::string& nama, const std::string& mesin, const std::string& sebab)
{
    gagal(nama, mesin, sebab);
    state.SkipWithError((nama + " (" + mesin + "): " + kegagalan().back().sebab).c_str());
}

inline void lewati(benchmark::State& state, const std::string& nama, const std::string& mesin, const std::string& sebab)
{
    dilewati().push_back({nama, mesin, sebab});
    state.SkipWithError((nama + " (" + mesin + "): skipped: " + sebab).c_str());
}

// A figure against its limit (at most); a limit of 0 only shows the figure.
inline void catatBatas(const std::string& nama, const std::string& mesin, double nilai, double batasNilai,
                       const std::string& satuan)
{
    semuaBatas().push_back({nama, mesin, nilai, batasNilai, satuan});
}

// Samples measured elsewhere (in processes of their own, say) for the same summary.
inline void tambah(const std::string& nama, const std::string& mesin, double batas, double bareMs, double oursMs)
{
    Angka& a = angka(nama, mesin, batas);
    a.bare.push_back(bareMs);
    a.ours.push_back(oursMs);
}

// A pair whose register could not be made fails by name; a server pair is
// only skipped when no test server is set at all (a run by hand: scripts/bench
// always sets one, and fails every pair that gave no figure).
inline void tanpaRegister(benchmark::State& state, const std::string& nama, const std::string& mesin,
                          const std::string& sebab)
{
    if (mesin == "server" && !adaServerUji())
        state.SkipWithError("no test server: REGISTER_TEST_MYSQL_HOST is not set");
    else
        gagal(state, nama, mesin, sebab.empty() ? "no register" : sebab);
}

// Untimed set-up of a pair (a bare statement prepared, say) that may throw
// Gagal: false, and the pair failed, when it did.
inline bool persiapan(benchmark::State& state, const std::string& nama, const std::string& mesin,
                      const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const Gagal& e) {
        gagal(state, nama, mesin, e.what());
        return false;
    }
}

enum class Sisi { Bare, Ours };

// Each iteration runs bare once and ours once, each after the untimed preparation
// and followed by the untimed check of what it did, when there are these; the
// library decides how many iterations. Every sample of every call (the library
// calls a benchmark more than once while it settles the count, and once per
// repetition) goes into the summary's medians. A side that throws Gagal, or
// whose check does, fails the pair, and its samples are dropped.
inline void ukur(benchmark::State& state, const std::string& nama, const std::string& mesin, double batas,
                 const std::function<void()>& bare, const std::function<void()>& ours,
                 const std::function<void()>& siapkan = {}, const std::function<void(Sisi)>& periksa = {})
{
    using Clock = std::chrono::steady_clock;
    auto timed = [&siapkan, &periksa](const std::function<void()>& work, Sisi sisi) {
        if (siapkan)
            siapkan();
        const auto t0 = Clock::now();
        work();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (periksa)
            periksa(sisi);
        return ms;
    };
    std::vector<double> b, o;
    try {
        for (auto _ : state) {
            b.push_back(timed(bare, Sisi::Bare));
            o.push_back(timed(ours, Sisi::Ours));
        }
    } catch (const Gagal& e) {
        gagal(state, nama, mesin, e.what());
        return;
    }
    Angka& a = angka(nama, mesin, batas);
    a.bare.insert(a.bare.end(), b.begin(), b.end());
    a.ours.insert(a.ours.end(), o.begin(), o.end());
    state.counters["bare_ms"] = median(b);
    state.counters["ours_ms"] = median(o);
    state.counters["ratio"] = median(o) / median(b);
}

inline bool meleset(const Angka& a)
{
    const double bareMs = median(a.bare);
    return a.batas > 0 && (bareMs <= 0 || median(a.ours) / bareMs > a.batas);
}

inline bool meleset(const Batas& b)
{
    return b.batas > 0 && b.nilai > b.batas;
}

// The medians of all samples of each figure, their ratio and the target, the
// figures held to limits of their own, then every failure and missed target by
// name. When REGISTER_BENCH_RESULTS names a file, the same rows are added to it
// (tab-separated) for scripts/bench. Returns the exit code: 1 when a pair failed
// or a figure missed its target.
inline int cetak()
{
    std::printf("\n%-52s %-8s %10s %10s %7s %8s %6s\n", "figure", "engine", "ours ms", "bare ms", "ratio", "target",
                "n");
    for (const Angka& a : semua()) {
        const double bareMs = median(a.bare);
        const double oursMs = median(a.ours);
        char target[24] = "-";
        if (a.batas > 0)
            std::snprintf(target, sizeof target, "%.1fx", a.batas);
        std::printf("%-52s %-8s %10.3f %10.3f %6.2fx %8s %6zu%s\n", a.nama.c_str(), a.mesin.c_str(), oursMs, bareMs,
                    bareMs > 0 ? oursMs / bareMs : 0.0, target, a.ours.size(), meleset(a) ? "  MISSED" : "");
    }
    if (!semuaBatas().empty()) {
        std::printf("\n%-66s %-8s %10s %10s\n", "figure", "engine", "measured", "at most");
        for (const Batas& b : semuaBatas()) {
            char limit[32] = "-";
            if (b.batas > 0)
                std::snprintf(limit, sizeof limit, "%.0f %s", b.batas, b.satuan.c_str());
            std::printf("%-66s %-8s %7.1f %-2s %10s%s\n", b.nama.c_str(), b.mesin.c_str(), b.nilai, b.satuan.c_str(),
                        limit, meleset(b) ? "  MISSED" : "");
        }
    }
    for (const Kegagalan& k : dilewati())
        std::printf("SKIPPED: %s (%s): %s\n", k.nama.c_str(), k.mesin.c_str(), k.sebab.c_str());
    int code = 0;
    for (const Kegagalan& k : kegagalan()) {
        std::printf("FAILED: %s (%s): %s\n", k.nama.c_str(), k.mesin.c_str(), k.sebab.c_str());
        code = 1;
    }
    for (const Angka& a : semua()) {
        if (meleset(a)) {
            std::printf("MISSED: %s (%s): %.2fx against a target of %.1fx\n", a.nama.c_str(), a.mesin.c_str(),
                        median(a.ours) / median(a.bare), a.batas);
            code = 1;
        }
    }
    for (const Batas& b : semuaBatas()) {
        if (meleset(b)) {
            std::printf("MISSED: %s (%s): %.1f %s against a limit of %.0f %s\n", b.nama.c_str(), b.mesin.c_str(),
                        b.nilai, b.satuan.c_str(), b.batas, b.satuan.c_str());
            code = 1;
        }
    }
    std::fflush(stdout);

    const QString results = qEnvironmentVariable("REGISTER_BENCH_RESULTS");
    if (!results.isEmpty()) {
        std::ofstream out(results.toStdString(), std::ios::app);
        for (const Angka& a : semua())
            out << "figure\t" << a.nama << '\t' << a.mesin << '\t' << median(a.ours) << '\t' << median(a.bare) << '\t'
                << a.batas << '\n';
        for (const Batas& b : semuaBatas())
            out << "limit\t" << b.nama << '\t' << b.mesin << '\t' << b.nilai << '\t' << b.batas << '\t' << b.satuan
                << '\n';
        for (const Kegagalan& k : kegagalan())
            out << "failed\t" << k.nama << '\t' << k.mesin << '\t' << k.sebab << '\n';
        for (const Kegagalan& k : dilewati())
            out << "skipped\t" << k.nama << '\t' << k.mesin << '\t' << k.sebab << '\n';
    }
    return code;
}

// Memory a sample frees stays in this process, for the samples after it to use:
// glibc gives large blocks back to the system as they are freed, and the next
// sample faults their pages in anew, which on a virtual machine can cost more than
// the work measured and more on one run than another. For a process whose samples
// start from an emptied list; never one that measures memory.
inline void memoriTetapDiProses()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the largest glibc takes
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// A line of /proc/self/status in KB ("VmRSS", "VmHWM"); -1 when absent.
inline long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// In the child process: the memory this process holds now, then the peak while
// the work runs and what it holds after, printed with the rows the work reports.
inline void ukurMemori(const std::function<int()>& work)
{
    const long empty = statusKb("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak counts from here
    const int rows = work();
    const long peak = statusKb("VmHWM");
    const long held = statusKb("VmRSS");
    std::printf("%d %ld %ld\n", rows, peak - empty, held - empty);
}

// Runs this program again as "--memori <argument>", in a process of its own so
// that no earlier work has left memory to reuse; its figures become counters.
// The peak above the empty page is held to a limit, in MB; a child that gave no
// figures, or whose work held other than the rows it must, fails the figure.
inline void memoriAnak(benchmark::State& state, const std::string& nama, const std::string& mesin,
                       const QString& argument, int rows, double batasMb)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memori"), argument});
        const bool ended = child.waitForFinished(120000);
        const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (!ended || out.size() != 3) {
            const QString errors = QString::fromUtf8(child.readAllStandardError()).trimmed().right(300);
            gagal(state, nama, mesin, "the process of its own gave no figures. " + errors.toStdString());
            return;
        }
        if (out[0].toInt() != rows) {
            gagal(state, nama, mesin, "the work held " + out[0].toStdString() + " rows of " + std::to_string(rows));
            return;
        }
        const double peakMb = out[1].toDouble() / 1024.0;
        state.counters["rows"] = out[0].toDouble();
        state.counters["peak_above_empty_MB"] = peakMb;
        state.counters["held_above_empty_MB"] = out[2].toDouble() / 1024.0;
        catatBatas(nama, mesin, peakMb, batasMb, "MB");
    }
}

} // namespace pasangan
