#pragma once
// How both painters are timed, so that their figures compare: each case's
// work run many times, each time after its own untimed setup, and the
// median of the times. On an idle core a run's wall-clock time is its CPU
// time, and the clock is read in a few nanoseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

inline constexpr int kRuns = 501;

template <class Setup, class Work>
double MedianNanoseconds(Setup&& setup, Work&& work) {
    std::vector<double> times(kRuns);
    for (double& time : times) {
        setup();
        const auto start = std::chrono::steady_clock::now();
        work();
        time = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times[kRuns / 2];
}

// One line a case, read by render_cpu.py: its time, and the bytes it sent where known.
inline void Report(const char* painter, const char* screen, double nanoseconds, std::size_t bytes = 0) {
    std::printf("%s\t%s\t%.0f\t%zu\n", painter, screen, nanoseconds, bytes);
}

}  // namespace bench
