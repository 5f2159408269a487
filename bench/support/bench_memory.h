#pragma once
// Peak resident memory of the benchmark process (Linux: VmHWM, reset through clear_refs).
namespace BenchMemory {
void resetPeak();
// In MB; -1 when it cannot be read.
double peakMb();
}  // namespace BenchMemory
