#pragma once
// Peak and current resident memory of the benchmark process (Linux: VmHWM, reset through
// clear_refs, and VmRSS).
namespace BenchMemory {
void resetPeak();
// In MB; -1 when it cannot be read.
double peakMb();
// The resident memory now, in MB; -1 when it cannot be read.
double currentMb();
}  // namespace BenchMemory
