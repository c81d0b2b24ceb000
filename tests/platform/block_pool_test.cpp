#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/block_pool.h"

using namespace sheetout::platform;

namespace {
bool Filled(const void* block, unsigned char value) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < kBlockSize; ++i)
    if (bytes[i] != value) return false;
  return true;
}
}  // namespace

// Blocks are disjoint, aligned and whole; freed ones are handed out again, and wholly free
// regions stay within the kept ones.
TEST(BlockPool, BlocksAreDisjointReusedAndRegionsReturned) {
  const TBlockPoolStats before = BlockPoolStats();
  std::vector<void*> blocks;
  for (int i = 0; i < 100; ++i) {  // three regions and a bit
    void* b = AllocateBlock();
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
    std::memset(b, i, kBlockSize);
    blocks.push_back(b);
  }
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(Filled(blocks[i], static_cast<unsigned char>(i)));
  EXPECT_EQ(BlockPoolStats().BlocksInUse, before.BlocksInUse + 100);

  void* freed = blocks[37];
  FreeBlock(freed);
  void* again = AllocateBlock();
  EXPECT_EQ(again, freed);  // the only free block of a full region
  blocks[37] = again;

  for (void* b : blocks) FreeBlock(b);
  FreeBlock(nullptr);
  const TBlockPoolStats after = BlockPoolStats();
  EXPECT_EQ(after.BlocksInUse, before.BlocksInUse);
  EXPECT_LE(after.Regions, before.Regions + 4);
  EXPECT_LE(after.FreeRegions, kKeptFreeRegions);
}

// A job after a job: the regions the first one freed serve the next one without mapping,
// as far as the cap goes; past the cap, freed regions go back to the system at once.
TEST(BlockPool, FreedRegionsKeptForTheNextJobUpToTheCap) {
  constexpr size_t kBlocksPerRegion = kRegionSize / kBlockSize;
  const auto job = [](size_t blocks) {
    std::vector<void*> held;
    for (size_t i = 0; i < blocks; ++i) held.push_back(AllocateBlock());
    return held;
  };
  const auto release = [](std::vector<void*>& held) {
    for (void* b : held) FreeBlock(b);
    held.clear();
  };

  // First a job within the cap: all of its regions are kept and the same job again maps
  // none.
  std::vector<void*> small = job(kBlocksPerRegion * (kKeptFreeRegions / 2));
  release(small);
  const TBlockPoolStats kept = BlockPoolStats();
  EXPECT_GE(kept.FreeRegions, kKeptFreeRegions / 2);
  EXPECT_LE(kept.FreeRegions, kKeptFreeRegions);
  small = job(kBlocksPerRegion * (kKeptFreeRegions / 2));
  EXPECT_EQ(BlockPoolStats().Regions, kept.Regions);
  release(small);

  // Then a job of three times the cap: all but the cap goes back when it ends (regions that
  // held others' blocks before may stay partly used).
  const TBlockPoolStats before = BlockPoolStats();
  const size_t partlyUsed = before.Regions - before.FreeRegions;
  std::vector<void*> large = job(kBlocksPerRegion * kKeptFreeRegions * 3);
  const TBlockPoolStats peak = BlockPoolStats();
  EXPECT_GE(peak.Regions, kKeptFreeRegions * 3);
  release(large);
  const TBlockPoolStats after = BlockPoolStats();
  EXPECT_EQ(after.FreeRegions, kKeptFreeRegions);
  EXPECT_LE(after.Regions + kKeptFreeRegions * 2, peak.Regions + partlyUsed);
  EXPECT_EQ(after.Regions - after.FreeRegions, partlyUsed);
}

// Jobs on several threads share the pool.
TEST(BlockPool, ConcurrentAllocationAndRelease) {
  const TBlockPoolStats before = BlockPoolStats();
  std::vector<std::thread> threads;
  std::vector<int> failures(6, 0);
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([t, &failures] {
      std::vector<void*> mine;
      for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 40; ++i) {
          void* b = AllocateBlock();
          std::memset(b, t, kBlockSize);
          mine.push_back(b);
        }
        for (size_t i = 0; i < mine.size(); i += 2) {
          if (!Filled(mine[i], static_cast<unsigned char>(t))) ++failures[t];
          FreeBlock(mine[i]);
          mine[i] = nullptr;
        }
        std::erase(mine, nullptr);
      }
      for (void* b : mine) {
        if (!Filled(b, static_cast<unsigned char>(t))) ++failures[t];
        FreeBlock(b);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<int>(6, 0));
  EXPECT_EQ(BlockPoolStats().BlocksInUse, before.BlocksInUse);
}

// A buffer that should cost no memory of its own takes the free blocks of mapped regions
// only: once they are gone it gets none, until a region is mapped for another reason.
TEST(BlockPool, TryAllocateNeverMapsARegion) {
  constexpr size_t kBlocksPerRegion = kRegionSize / kBlockSize;
  std::vector<void*> held{AllocateBlock()};
  const size_t regions = BlockPoolStats().Regions;
  std::vector<void*> taken;
  while (void* b = TryAllocateBlock()) {
    std::memset(b, 0x5A, kBlockSize);
    taken.push_back(b);
    ASSERT_LT(taken.size(), regions * kBlocksPerRegion);
  }
  EXPECT_EQ(BlockPoolStats().Regions, regions);
  EXPECT_EQ(TryAllocateBlock(), nullptr);
  for (void* b : taken) ASSERT_TRUE(Filled(b, 0x5A));

  held.push_back(AllocateBlock());  // maps a region, whose other blocks are then free
  EXPECT_EQ(BlockPoolStats().Regions, regions + 1);
  void* more = TryAllocateBlock();
  ASSERT_NE(more, nullptr);
  taken.push_back(more);
  EXPECT_EQ(BlockPoolStats().Regions, regions + 1);
  for (void* b : taken) FreeBlock(b);
  for (void* b : held) FreeBlock(b);
}
