#include "platform/block_pool.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/region_map.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed block is poisoned, so that the address sanitizer reports a read after a release.
#define SHEETOUT_POISON(p, size) ASAN_POISON_MEMORY_REGION(p, size)
#define SHEETOUT_UNPOISON(p, size) ASAN_UNPOISON_MEMORY_REGION(p, size)
#else
#define SHEETOUT_POISON(p, size) ((void)(p), (void)(size))
#define SHEETOUT_UNPOISON(p, size) ((void)(p), (void)(size))
#endif

namespace sheetout::platform {
namespace {

constexpr std::size_t kBlocksPerRegion = kRegionSize / kBlockSize;
static_assert(kBlocksPerRegion == 32, "a region's free blocks are the bits of a 32-bit mask");
constexpr uint32_t kAllFree = ~uint32_t{0};
// Regions are aligned to their size, so that a block finds its region by masking its address.

class TBlockPool {
 public:
  // null when mayMap is false and no mapped region has a free block.
  void* Allocate(bool mayMap) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uintptr_t region = RegionWithFreeBlock(mayMap);
    if (region == 0) return nullptr;
    uint32_t& free = regions_[region];
    const int bit = std::countr_zero(free);
    free &= ~(uint32_t{1} << bit);
    ++inUse_;
    void* block = reinterpret_cast<void*>(region + static_cast<std::size_t>(bit) * kBlockSize);
    SHEETOUT_UNPOISON(block, kBlockSize);
    return block;
  }

  void Free(void* block) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t region = address & ~(kRegionSize - 1);
    SHEETOUT_POISON(block, kBlockSize);
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t& free = regions_.at(region);
    if (free == 0) withFree_.push_back(region);
    free |= uint32_t{1} << ((address - region) / kBlockSize);
    --inUse_;
    if (free != kAllFree) return;
    // Kept, so that the next job maps (and the kernel clears) nothing, up to the cap.
    if (freeRegions_ < kKeptFreeRegions) {
      ++freeRegions_;
      return;
    }
    regions_.erase(region);
    SHEETOUT_UNPOISON(reinterpret_cast<void*>(region), kRegionSize);
    UnmapRegion(reinterpret_cast<void*>(region), kRegionSize);
  }

  // Gives every region back when no block is in use.
  bool ReleaseIfUnused() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inUse_ != 0) return false;
    for (const auto& [region, free] : regions_) {
      SHEETOUT_UNPOISON(reinterpret_cast<void*>(region), kRegionSize);
      UnmapRegion(reinterpret_cast<void*>(region), kRegionSize);
    }
    regions_.clear();
    withFree_.clear();
    freeRegions_ = 0;
    return true;
  }

  TBlockPoolStats Stats() {
    std::lock_guard<std::mutex> lock(mutex_);
    return {regions_.size(), freeRegions_, inUse_};
  }

 private:
  // The regions listed in withFree_ may since have filled up or gone; they are checked here.
  std::uintptr_t RegionWithFreeBlock(bool mayMap) {
    while (!withFree_.empty()) {
      const std::uintptr_t region = withFree_.back();
      const auto it = regions_.find(region);
      if (it != regions_.end() && it->second != 0) {
        if (it->second == kAllFree) --freeRegions_;
        if (std::popcount(it->second) == 1) withFree_.pop_back();  // about to fill up
        return region;
      }
      withFree_.pop_back();
    }
    if (!mayMap) return 0;
    const auto region = reinterpret_cast<std::uintptr_t>(MapAlignedRegion(kRegionSize));
    regions_[region] = kAllFree;
    withFree_.push_back(region);
    return region;
  }

  std::mutex mutex_;
  std::unordered_map<std::uintptr_t, uint32_t> regions_;  // region -> its free blocks
  std::vector<std::uintptr_t> withFree_;                  // regions that had free blocks
  std::size_t freeRegions_ = 0;                           // wholly free ones among regions_
  std::size_t inUse_ = 0;
};

// Made on first use and kept while blocks are out: objects destroyed at exit may still
// hold some.
std::atomic<TBlockPool*> gPool{nullptr};

TBlockPool& Pool() {
  TBlockPool* pool = gPool.load(std::memory_order_acquire);
  if (pool) return *pool;
  auto* fresh = new TBlockPool();
  if (gPool.compare_exchange_strong(pool, fresh, std::memory_order_acq_rel)) return *fresh;
  delete fresh;  // another thread was first
  return *pool;
}

// When the library is unloaded or the process ends, a pool that holds no block goes too.
// Objects destroyed later that still hold blocks keep it; one that asks for a block after
// it went gets a new pool.
struct TPoolRelease {
  ~TPoolRelease() {
    TBlockPool* pool = gPool.load(std::memory_order_acquire);
    if (pool && pool->ReleaseIfUnused()) {
      gPool.store(nullptr, std::memory_order_release);
      delete pool;
    }
  }
} gPoolRelease;

}  // namespace

void* AllocateBlock() { return Pool().Allocate(true); }

void* TryAllocateBlock() { return Pool().Allocate(false); }

void FreeBlock(void* block) noexcept {
  if (block) Pool().Free(block);
}

TBlockPoolStats BlockPoolStats() { return Pool().Stats(); }

}  // namespace sheetout::platform
