// Memory regions straight from the system, for the block pool.
#pragma once

#include <cstddef>

namespace sheetout::platform {

// size bytes (a power of two, a multiple of the page size), aligned to size, readable and
// writable; std::bad_alloc when the system has no memory left.
void* MapAlignedRegion(std::size_t size);
// A region from MapAlignedRegion of that size.
void UnmapRegion(void* region, std::size_t size) noexcept;

}  // namespace sheetout::platform
