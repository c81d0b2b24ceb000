#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "bytes/le_buffer.h"
#include "bytes/little_endian.h"
#include "bytes/sized_writer.h"

namespace sheetout::bytes {
namespace {

using Bytes = std::vector<uint8_t>;

template <typename T>
Bytes BytesOf(const T& value) {
  Bytes out(sizeof value);
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

TEST(LittleEndianFields, HoldTheirValueLowestByteFirst) {
  EXPECT_EQ(BytesOf(TLe16(0x1234)), (Bytes{0x34, 0x12}));
  EXPECT_EQ(BytesOf(TLe32(0x12345678)), (Bytes{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(BytesOf(TLeI32(-2)), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(BytesOf(TLeDouble(1.0)), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(BytesOf(TLe16()), (Bytes{0, 0}));  // a field left out is zero

  EXPECT_EQ(TLe16(0xBEEF).Get(), 0xBEEF);
  EXPECT_EQ(TLeI32(INT32_MIN).Get(), INT32_MIN);
  EXPECT_EQ(TLeDouble(-0.001).Get(), -0.001);
  static_assert(TLe32(0xCAFEF00D).Get() == 0xCAFEF00D);  // usable in constant expressions
}

TEST(LittleEndianFields, MakeStructsWithoutPaddingOrAlignment) {
  struct Mixed {
    uint8_t tag = 0;
    TLe32 count{};
    TLe16 kind{};
    TLeDouble value{};
  };
  static_assert(sizeof(Mixed) == 15 && alignof(Mixed) == 1 && Layout<Mixed>);
  const Mixed m{.tag = 7, .count = 0x01020304, .kind = 0xA0B0, .value = 2.0};
  EXPECT_EQ(BytesOf(m), (Bytes{7, 4, 3, 2, 1, 0xB0, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0x40}));

  // A struct with padding, or one of host-order integers, is no file layout.
  struct Padded {
    uint8_t a;
    uint32_t b;
  };
  static_assert(!Layout<Padded> && !Layout<uint32_t>);
}

TEST(LittleEndianStores, StoreAndLoadAtAnyAddress) {
  uint8_t buffer[16] = {};
  uint8_t* p = Store16(buffer + 1, 0xABCD);
  p = Store32(p, 0x11223344);
  p = StoreDouble(p, 0.5);
  EXPECT_EQ(p, buffer + 15);
  EXPECT_EQ(Load16(buffer + 1), 0xABCD);
  EXPECT_EQ(Load32(buffer + 3), 0x11223344u);
  EXPECT_EQ(Load64(buffer + 7), 0x3FE0000000000000u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[15], 0);
}

TEST(LeBuffer, AppendsFieldsAndPatchesEarlierOnes) {
  TLeBuffer b;
  b.put8(1);
  b.put16(0x0302);
  b.put32(0);
  b.putI32(-1);
  b.putFloat(1.0f);
  b.put(TLe16(0x0605));
  b.putUtf16(u"A");
  b.patch32(3, 0x0A090807);
  EXPECT_EQ(b.bytes(), (Bytes{1, 2, 3, 7, 8, 9, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F,
                              5, 6, 0x41, 0}));
}

TEST(SizedWriter, RefusesToWritePastTheDeclaredSize) {
  uint8_t memory[8];
  std::memset(memory, 0xEE, sizeof memory);
  TSizedWriter out(memory, 6);
  out.put16(1);
  out.put32(2);
  EXPECT_TRUE(out.Filled());
  EXPECT_THROW(out.put8(3), std::length_error);
  EXPECT_THROW(out.putBytes("ab", 2), std::length_error);
  EXPECT_EQ(memory[6], 0xEE);  // nothing landed past the end
  EXPECT_EQ(memory[7], 0xEE);
  EXPECT_EQ(out.written(), 6u);
}

TEST(SizedWriter, CountsWhatWasWritten) {
  uint8_t memory[10] = {};
  TSizedWriter out(memory, 10);
  out.putRepeated16(0x0F0E, 3);
  EXPECT_EQ(out.written(), 6u);
  EXPECT_FALSE(out.Filled());
  EXPECT_THROW(out.putRepeated16(0, 3), std::length_error);
  EXPECT_THROW(out.putRepeated16(0, SIZE_MAX / 2 + 1), std::length_error);  // 2n would wrap
  out.putRepeated16(0x0D0C, 2);
  EXPECT_TRUE(out.Filled());
  EXPECT_EQ(Bytes(memory, memory + 10), (Bytes{0xE, 0xF, 0xE, 0xF, 0xE, 0xF, 0xC, 0xD, 0xC, 0xD}));
}

}  // namespace
}  // namespace sheetout::bytes
