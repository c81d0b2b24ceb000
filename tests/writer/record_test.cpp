#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    platform::TMemoryStream stream;
    WriteRecord(stream, RecordType("SST"), data.data(), c.size);
    const auto records = ParseRecords(stream.Bytes());
    ASSERT_EQ(records.size(), c.parts.size()) << c.size;
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(RecordName(records[i].type), i == 0 ? "SST" : "CONTINUE");
      EXPECT_EQ(records[i].data.size(), c.parts[i]);
      joined.insert(joined.end(), records[i].data.begin(), records[i].data.end());
    }
    EXPECT_EQ(joined, data);
    EXPECT_EQ(stream.Bytes().size(), data.size() + 4 * c.parts.size());
  }
}

TEST(WriteRecord, WritesAFixedBodyAsItsFields) {
  platform::TMemoryStream stream;
  WriteRecord(stream, biff::rtDIMENSIONS,
              biff::TDimensionsBody{.firstRow = 2, .lastRowPlus1 = 70000, .firstCol = 1,
                                    .lastColPlus1 = 256});
  const auto records = ParseRecords(stream.Bytes());
  ASSERT_EQ(Names(records), std::vector<std::string>{"DIMENSIONS"});
  EXPECT_EQ(records[0].data, Bytes({2, 0, 0, 0, 0x70, 0x11, 1, 0, 1, 0, 0, 1, 0, 0}));
}

TEST(RecordBuffer, PacksRecordsOfFixedAndDeclaredSizes) {
  TkpaRecordBuffer buffer;
  buffer.Emplace<biff::TBlankBody>(biff::rtBLANK, biff::TCellHead{.row = 1, .col = 2, .xf = 15});
  buffer.Append(biff::rtMULBLANK, sizeof(biff::TMulBlankHead) + 2 * 2 + 2,
                [](bytes::TSizedWriter& body) {
                  body.put(biff::TMulBlankHead{.row = 1, .firstCol = 3});
                  body.putRepeated16(16, 2);
                  body.put16(4);
                });
  const auto records = ParseRecords({buffer.data(), buffer.data() + buffer.size()});
  ASSERT_EQ(Names(records), (std::vector<std::string>{"BLANK", "MULBLANK"}));
  EXPECT_EQ(records[0].data, Bytes({1, 0, 2, 0, 15, 0}));
  EXPECT_EQ(records[1].data, Bytes({1, 0, 3, 0, 16, 0, 16, 0, 4, 0}));
}

// The buffer's room is not cleared between blocks: what a block writes must hold only its
// own records, every field given or defaulted, also across the room's growth.
TEST(RecordBuffer, ReusedRoomHoldsOnlyTheNewRecords) {
  TkpaRecordBuffer buffer;
  for (int i = 0; i < 300; ++i)
    buffer.Append(biff::rtFORMULA, 30, [](bytes::TSizedWriter& body) {
      for (int b = 0; b < 30; ++b) body.put8(0xAA);
    });
  buffer.clear();
  buffer.Emplace<biff::TRowBody>(biff::rtROW, uint16_t{5}, uint16_t{1}, uint16_t{9},
                                 uint16_t{300});
  constexpr uint16_t kBlanks = 2000;  // 20,000 bytes: past the room the first block left
  for (uint16_t i = 0; i < kBlanks; ++i)
    buffer.Emplace<biff::TBlankBody>(biff::rtBLANK, i, uint16_t{2}, uint16_t{15});
  const auto records = ParseRecords({buffer.data(), buffer.data() + buffer.size()});
  ASSERT_EQ(records.size(), 1u + kBlanks);
  EXPECT_EQ(RecordName(records[0].type), "ROW");
  EXPECT_EQ(records[0].data, Bytes({5, 0, 1, 0, 9, 0, 0x2C, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  for (uint16_t i = 0; i < kBlanks; ++i)
    ASSERT_EQ(records[1 + i].data, Bytes({static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                          2, 0, 15, 0}))
        << i;
}

// A body filled short or long is a fault of the writer: it must not reach a file.
TEST(RecordBuffer, CatchesABodyFilledOtherThanDeclared) {
  struct Case {
    const char* what;
    size_t declared;
    size_t written;
  } cases[] = {{"short", 10, 8}, {"long", 10, 12}, {"nothing", 4, 0}, {"one byte over", 0, 1}};
  for (const Case& c : cases) {
    TkpaRecordBuffer buffer;
    const auto fill = [&] {
      buffer.Append(biff::rtFORMULA, c.declared, [&](bytes::TSizedWriter& body) {
        for (size_t i = 0; i < c.written; ++i) body.put8(0xAA);
      });
    };
    if (c.written < c.declared) {
      try {
        fill();
        ADD_FAILURE() << c.what << ": not caught";
      } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), ("record 0x0006 declared " + std::to_string(c.declared) +
                                " bytes and was given " + std::to_string(c.written)).c_str());
      }
    } else {
      EXPECT_THROW(fill(), std::length_error) << c.what;
    }
    EXPECT_EQ(buffer.size(), 4 + c.declared) << c.what;  // the write stopped inside the body
  }
}

TEST(HexToBytes, EveryRunOfDigitsIsOneByteModulo256) {
  EXPECT_EQ(HexToBytes("93 02 04 00 10 80 04 FF"), Bytes({0x93, 2, 4, 0, 0x10, 0x80, 4, 0xFF}));
  EXPECT_EQ(HexToBytes("ab,CD;eF"), Bytes({0xAB, 0xCD, 0xEF}));
  EXPECT_EQ(HexToBytes("1ab"), Bytes({0xAB}));
  EXPECT_TRUE(HexToBytes(" -- xyz").empty());
}

}  // namespace
}  // namespace sheetout::testing
