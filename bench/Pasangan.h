#pragma once

// Our work against the bare work it stands on, measured in turns (bare, ours,
// bare, ours, ...) so that a busy machine weighs on both alike; the figures
// are the medians and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// Each iteration runs bare once and ours once; the library decides how many iterations.
inline void ukur(benchmark::State& state, const std::string& nama, double batas, const std::function<void()>& bare,
                 const std::function<void()>& ours)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> b, o;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bare();
        const auto t1 = Clock::now();
        ours();
        const auto t2 = Clock::now();
        b.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        o.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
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

} // namespace pasangan
