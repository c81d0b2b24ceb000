// Fixed-size blocks for the long lists of a report: its ranges, its texts and their bytes.
//
// A report of 100,000 texts fills some 20 MiB within tens of milliseconds. Faulted in page
// by page as it fills, that memory costs the kernel almost as much as the report costs us,
// so blocks are carved from 2 MiB regions that the system maps in one call. A region goes
// back to the system when its last block is freed (one free region is kept for the next
// job). Shared by the whole process and safe to use from several threads.
#pragma once

#include <cstddef>

namespace sheetout::platform {

inline constexpr std::size_t kBlockSize = 64 * 1024;

// kBlockSize bytes aligned to 64; std::bad_alloc when the system has no memory left.
void* AllocateBlock();
// A block from AllocateBlock; null does nothing.
void FreeBlock(void* block) noexcept;

// What the pool holds, for tests and benchmarks.
struct TBlockPoolStats {
  std::size_t Regions;     // mapped now
  std::size_t BlocksInUse;
};
TBlockPoolStats BlockPoolStats();

}  // namespace sheetout::platform
