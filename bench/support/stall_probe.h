#pragma once
// How long the UI thread's event loop stays away while a benchmark's steps run.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>

inline qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Longest gap between the ticks of a 5 ms timer while it runs; beside it, the most CPU time the
// UI thread spent between two ticks (on a loaded machine the gap also counts time the thread
// waited for a core).
struct StallProbe {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 longestAt = 0;  // when the longest gap began
    qint64 lastCpu = 0;
    qint64 longestCpu = 0;
    StallProbe() {
        timer.setInterval(5);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            if (now - last > longest) {
                longest = now - last;
                longestAt = last;
            }
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
    }
    void start() {
        longest = 0;
        longestCpu = 0;
        clock.start();
        last = 0;
        lastCpu = threadCpuNs();
        timer.start();
    }
    double stopMs() {
        timer.stop();
        if (clock.nsecsElapsed() - last > longest) {
            longest = clock.nsecsElapsed() - last;
            longestAt = last;
        }
        longestCpu = std::max(longestCpu, threadCpuNs() - lastCpu);
        return longest / 1e6;
    }
    double longestCpuMs() const { return longestCpu / 1e6; }
};
