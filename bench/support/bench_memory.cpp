/*
 * Reads the resident memory of the process from Linux procfs. resetPeak writes 5 to clear_refs,
 * which resets the VmHWM peak, so a peakMb read after it covers only the work in between. peakMb
 * and currentMb parse the VmHWM and VmRSS lines of status.
 */
#include "support/bench_memory.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>

namespace BenchMemory {

void resetPeak() {
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

namespace {
// A "Name:   1234 kB" line of /proc/self/status, in MB.
double statusMb(const QByteArray &name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}
}  // namespace

double peakMb() { return statusMb("VmHWM:"); }

double currentMb() { return statusMb("VmRSS:"); }

}  // namespace BenchMemory
