/*
 * Checks how WriteRecord cuts data into records by parsing the stream back, and how HexToBytes
 * turns loosely separated hex text into bytes.
 */
#include <gtest/gtest.h>

#include "writer/kpaRecord.h"
#include "writer/biff_records.h"

namespace sheetout::testing {
namespace {

TEST(WriteRecord, SplitsDataBeyond8224BytesIntoContinueRecords) {
  struct Case {
    int32_t size;
    std::vector<size_t> parts;  // data sizes of the record and its CONTINUE records
  } cases[] = {{0, {0}}, {1, {1}}, {8224, {8224}}, {8225, {8224, 1}}, {2 * 8224 + 1, {8224, 8224, 1}}};
  for (const Case& c : cases) {
    std::vector<uint8_t> data(static_cast<size_t>(c.size));
    // The pattern repeats only every 256 bytes, so a byte lost or shifted at a cut shows up in the
    // joined data.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    platform::TMemoryStream stream;
    WriteRecord(stream, 0x00FC, data.data(), c.size);
    const auto records = ParseRecords(stream.Bytes());
    ASSERT_EQ(records.size(), c.parts.size()) << c.size;
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].type, i == 0 ? 0x00FC : 0x003C);
      EXPECT_EQ(records[i].data.size(), c.parts[i]);
      joined.insert(joined.end(), records[i].data.begin(), records[i].data.end());
    }
    EXPECT_EQ(joined, data);
    // Each part adds a 4-byte header: 8225 bytes in two parts make 8225 + 8 = 8233.
    EXPECT_EQ(stream.Bytes().size(), data.size() + 4 * c.parts.size());
  }
}

TEST(HexToBytes, EveryRunOfDigitsIsOneByteModulo256) {
  EXPECT_EQ(HexToBytes("93 02 04 00 10 80 04 FF"), Bytes({0x93, 2, 4, 0, 0x10, 0x80, 4, 0xFF}));
  EXPECT_EQ(HexToBytes("ab,CD;eF"), Bytes({0xAB, 0xCD, 0xEF}));
  // Three digits are still one run: 0x1AB is 427, and 427 - 256 = 171, which is 0xAB.
  EXPECT_EQ(HexToBytes("1ab"), Bytes({0xAB}));
  EXPECT_TRUE(HexToBytes(" -- xyz").empty());
}

}  // namespace
}  // namespace sheetout::testing
