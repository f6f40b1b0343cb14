#pragma once

// What the benchmarks share: each pair measured in turns (bare, ours, bare,
// ours, ...) so that a busy machine weighs on both alike, the medians and their
// ratio kept for the closing table, and the memory figures of this process.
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

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Figure
{
    std::string name;
    double bareMs = 0;
    double oursMs = 0;
    double limit = 0;
};

inline std::vector<Figure>& figures()
{
    static std::vector<Figure> all;
    return all;
}

// Runs bare and ours in turns, each after the untimed preparation when there is
// one; reports both medians and their ratio.
inline void berpasangan(benchmark::State& state, const std::string& name, double limit,
                        const std::function<void()>& bare, const std::function<void()>& ours,
                        const std::function<void()>& siapkan = {})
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
    const Figure f{name, median(b), median(o), limit};
    state.counters["bare_ms"] = f.bareMs;
    state.counters["ours_ms"] = f.oursMs;
    state.counters["ratio"] = f.oursMs / f.bareMs;
    // The library calls a benchmark more than once while it settles the count: the last call counts.
    auto& all = figures();
    const auto same = std::find_if(all.begin(), all.end(), [&name](const Figure& g) { return g.name == name; });
    if (same != all.end())
        *same = f;
    else
        all.push_back(f);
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

} // namespace bench
