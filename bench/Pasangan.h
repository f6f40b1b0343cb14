#pragma once

// Our work against the bare work it stands on, measured in turns (bare, ours,
// bare, ours, ...) so that a busy machine weighs on both alike; the figures
// are the medians and their ratio. And the memory a piece of work takes, in a
// process of its own.

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace pasangan {

struct Angka
{
    std::string nama;
    double bareMs = 0;
    double oursMs = 0;
    double batas = 0;
};

inline std::vector<Angka>& semua()
{
    static std::vector<Angka> angka;
    return angka;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration runs bare once and ours once, each after the untimed preparation
// when there is one; the library decides how many iterations.
inline void ukur(benchmark::State& state, const std::string& nama, double batas, const std::function<void()>& bare,
                 const std::function<void()>& ours, const std::function<void()>& siapkan = {})
{
    using Clock = std::chrono::steady_clock;
    auto timed = [&siapkan](const std::function<void()>& work) {
        if (siapkan)
            siapkan();
        const auto t0 = Clock::now();
        work();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    std::vector<double> b, o;
    for (auto _ : state) {
        b.push_back(timed(bare));
        o.push_back(timed(ours));
    }
    const Angka a{nama, median(b), median(o), batas};
    state.counters["bare_ms"] = a.bareMs;
    state.counters["ours_ms"] = a.oursMs;
    state.counters["ratio"] = a.oursMs / a.bareMs;
    // The library calls a benchmark more than once while it settles the count: the last call counts.
    auto& daftar = semua();
    const auto sama = std::find_if(daftar.begin(), daftar.end(), [&nama](const Angka& x) { return x.nama == nama; });
    if (sama != daftar.end())
        *sama = a;
    else
        daftar.push_back(a);
}

inline void cetak()
{
    std::printf("\n");
    for (const Angka& a : semua())
        std::printf("%-34s ours %9.3f ms, bare %9.3f ms: %.2fx (at most %.1fx)\n", a.nama.c_str(), a.oursMs, a.bareMs,
                    a.oursMs / a.bareMs, a.batas);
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
// The peak in MB, -1 when the child gave none.
inline double memoriAnak(benchmark::State& state, const QString& argument)
{
    double peakMb = -1;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memori"), argument});
        child.waitForFinished(120000);
        const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (out.size() == 3) {
            state.counters["rows"] = out[0].toDouble();
            state.counters["peak_above_empty_MB"] = out[1].toDouble() / 1024.0;
            state.counters["held_above_empty_MB"] = out[2].toDouble() / 1024.0;
            peakMb = out[1].toDouble() / 1024.0;
        }
    }
    return peakMb;
}

} // namespace pasangan
