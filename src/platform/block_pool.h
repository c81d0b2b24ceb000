// Fixed-size blocks for the long lists of a report: its ranges, its texts and their bytes.
//
// A report of 100,000 texts fills some 20 MiB within tens of milliseconds. Faulted in page
// by page as it fills, that memory costs the kernel almost as much as the report costs us,
// so blocks are carved from 2 MiB regions that the system maps in one call. A region whose
// last block is freed is kept for the next job, up to kKeptFreeBytes of such regions (a
// report server runs job after job); past that it goes back to the system. Shared by the
// whole process and safe to use from several threads.
#pragma once

#include <cstddef>

namespace sheetout::platform {

inline constexpr std::size_t kBlockSize = 64 * 1024;
inline constexpr std::size_t kRegionSize = std::size_t{2} << 20;
// Wholly free regions kept mapped: the pool part of a job of some 100,000 texts.
inline constexpr std::size_t kKeptFreeBytes = std::size_t{32} << 20;
inline constexpr std::size_t kKeptFreeRegions = kKeptFreeBytes / kRegionSize;

// kBlockSize bytes aligned to 64; std::bad_alloc when the system has no memory left.
void* AllocateBlock();
// A block from a region that is mapped already, or null when none has a free one: for a
// short-lived buffer that should cost no memory of its own. Freed by FreeBlock.
void* TryAllocateBlock();
// A block from AllocateBlock or TryAllocateBlock; null does nothing.
void FreeBlock(void* block) noexcept;

// What the pool holds, for tests and benchmarks.
struct TBlockPoolStats {
  std::size_t Regions;      // mapped now
  std::size_t FreeRegions;  // of those, wholly free (kept for the next job)
  std::size_t BlocksInUse;
};
TBlockPoolStats BlockPoolStats();

}  // namespace sheetout::platform
