#pragma once

/// The resident memory of this process, as Linux counts it (/proc/self).
namespace VqResidentMemory {
/// Starts the peak again from what is resident now, after the heap gave back
/// what it holds freed; false when the peak cannot be reset.
bool restartPeak();
/// The peak resident memory (VmHWM) in MB since the start or restartPeak(); -1 when unknown.
double peakMb();
/// The resident memory now (VmRSS) in MB; -1 when unknown.
double currentMb();
/// How much memory already freed the allocator may keep resident, in MB: the
/// quarantine of AddressSanitizer's allocator, which holds freed blocks to
/// catch their later use; none with the usual allocator.
double freedHeldMb();
} // namespace VqResidentMemory
