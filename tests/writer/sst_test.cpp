#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "platform/text.h"
#include "writer/kpaSST.h"
#include "writer/biff_records.h"

namespace sheetout::testing {
namespace {

platform::TStream& Padded(platform::TMemoryStream& stream, int64_t base) {
  stream.Write(std::vector<uint8_t>(static_cast<size_t>(base)).data(), static_cast<size_t>(base));
  return stream;
}

// A table that starts base bytes into its stream, as behind the globals.
struct SstAt {
  explicit SstAt(int64_t base) : base(base), sst(Padded(stream, base)) {}
  std::vector<uint8_t> Written() {
    sst.Write();
    return {stream.Bytes().begin() + base, stream.Bytes().end()};
  }
  int64_t base;
  platform::TMemoryStream stream;
  TkpaSSTBuilder sst;
};

TEST(SharedStrings, TwoShortStringsAndTheirBucket) {
  SstAt t(1000);
  EXPECT_EQ(t.sst.Add(u"ab"), 0);
  EXPECT_EQ(t.sst.Add(u"c"), 1);
  const auto bytes = t.Written();
  const auto expected = Bytes({0xFC, 0, 0x14, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 1, 'a', 0, 'b', 0,
                               1, 0, 1, 'c', 0,
                               // EXTSST: 8 per bucket; string 0 at base + 12, 12 into the record
                               0xFF, 0, 0x0A, 0, 8, 0, 0xF4, 3, 0, 0, 0x0C, 0, 0, 0});
  EXPECT_EQ(bytes, expected);
}

TEST(SharedStrings, NothingWrittenWithoutStrings) {
  SstAt t(0);
  EXPECT_TRUE(t.Written().empty());
}

TEST(SharedStrings, EveryEighthStringStartsABucket) {
  SstAt t(0);
  for (int i = 0; i < 9; ++i) t.sst.Add(u"x");
  const auto records = ParseRecords(t.Written());
  ASSERT_EQ(records.size(), 2u);
  const auto& ext = records[1].data;
  ASSERT_EQ(ext.size(), 2u + 2 * 8);
  EXPECT_EQ(U32(ext, 2), 12u);
  EXPECT_EQ(U32(ext, 10), 12u + 8 * 5);  // 8 strings of 5 bytes before string 8
  EXPECT_EQ(U16(ext, 14), 12 + 8 * 5);
}

// A string that starts 100 data bytes into the SST: its header and 8120 bytes of characters
// fill the record to 8223 bytes, the rest follows in a CONTINUE behind a repeated option byte.
TEST(SharedStrings, LongStringIsCutBetweenCharactersAndContinuesBehindAnOptionByte) {
  SstAt t(0);
  t.sst.Add(std::u16string(20, u'a'));  // counts 8 + 43 + 49 = 100 data bytes
  t.sst.Add(std::u16string(23, u'a'));
  std::u16string big(5000, u'b');
  big[4060] = u'C';  // the first character of the CONTINUE
  t.sst.Add(big);
  const auto records = ParseRecords(t.Written());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].data.size(), 8223u);
  EXPECT_EQ(U32(records[0].data, 0), 3u);  // the counts, filled in after the record was out
  EXPECT_EQ(U32(records[0].data, 4), 3u);
  EXPECT_EQ(RecordName(records[1].type), "CONTINUE");
  ASSERT_EQ(records[1].data.size(), 1881u);
  EXPECT_EQ(records[1].data[0], 0x01);
  EXPECT_EQ(U16(records[1].data, 1), u'C');
  EXPECT_EQ(RecordName(records[2].type), "EXTSST");
}

// When a string leaves 4 or fewer bytes of the record free, the next string starts a CONTINUE
// with its character count, and its EXTSST bucket points there.
TEST(SharedStrings, NextStringStartsAFreshContinueWhenTheRecordIsFull) {
  SstAt t(0);
  t.sst.Add(std::u16string(4000, u'a'));
  t.sst.Add(std::u16string(103, u'a'));  // the record now holds 8220 data bytes
  for (int i = 0; i < 6; ++i) t.sst.Add(u"z");
  t.sst.Add(u"yy");  // string 8
  const auto records = ParseRecords(t.Written());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].data.size(), 8220u);
  ASSERT_EQ(RecordName(records[1].type), "CONTINUE");
  EXPECT_EQ(U16(records[1].data, 0), 1);  // the count of the first "z", no option byte
  EXPECT_EQ(records[1].data[2], 0x01);
  const auto& ext = records[2].data;
  EXPECT_EQ(U32(ext, 10), 8224u + 4 + 6 * 5);
  EXPECT_EQ(U16(ext, 14), 4 + 6 * 5);
}

// Texts converted straight into the records give the bytes of their UTF-16 units added one by
// one: short and long texts, stray bytes, pairs and cuts across CONTINUE records, and a text
// of more than 65535 bytes but fewer units.
TEST(SharedStrings, Utf8TextsGiveTheBytesOfTheirUnits) {
  std::mt19937 rng(99);
  const std::string pieces[] = {"a", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xE2\x82"};
  std::vector<std::string> texts = {"", std::string(30000, 'x'),
                                    [] { std::string t; for (int i = 0; i < 25000; ++i) t += "\xE2\x82\xAC"; return t; }()};
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    const size_t n = rng() % 8 == 0 ? rng() % 3000 : rng() % 12;
    for (size_t k = 0; k < n; ++k) t += pieces[rng() % std::size(pieces)];
    texts.push_back(t);
  }
  SstAt utf8(500), units(500);
  for (const std::string& t : texts) ASSERT_EQ(utf8.sst.AddUtf8(t), units.sst.Add(platform::ToUtf16(t)));
  EXPECT_EQ(utf8.Written(), units.Written());
  SstAt tooLong(0);
  EXPECT_THROW(tooLong.sst.AddUtf8(std::string(65536, 'x')), std::length_error);
  EXPECT_EQ(tooLong.sst.Count(), 0);
}

// Walks the strings of a written table and checks that every piece of a string that a
// record holds decodes on its own: no record ends between the units of a surrogate pair, and
// none ends right behind a string's header.
void ExpectPiecesDecodeOnTheirOwn(const std::vector<BiffRecord>& records, size_t strings) {
  size_t rec = 0, pos = 8;  // behind the two counts of the SST
  for (size_t s = 0; s < strings; ++s) {
    if (pos == records[rec].data.size()) ++rec, pos = 0;
    ASSERT_LE(pos + 3, records[rec].data.size()) << "header of string " << s << " cut";
    size_t left = U16(records[rec].data, pos);
    pos += 3;
    bool first = true;
    while (left > 0) {
      if (pos == records[rec].data.size()) {
        ASSERT_EQ(records[++rec].type, 0x003C);
        ASSERT_EQ(records[rec].data[0], 0x01);
        pos = 1;
      }
      const size_t n = std::min(left, (records[rec].data.size() - pos) / 2);
      ASSERT_GT(n, 0u) << "no character of string " << s << " behind its header";
      const uint16_t last = U16(records[rec].data, pos + 2 * (n - 1));
      if (n < left) EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "pair cut in string " << s;
      if (!first) {
        const uint16_t head = U16(records[rec].data, pos);
        EXPECT_FALSE(head >= 0xDC00 && head <= 0xDFFF) << "string " << s << " resumes in a pair";
      }
      first = false;
      pos += 2 * n;
      left -= n;
    }
  }
}

TEST(SharedStrings, SurrogatePairsAreNeverSplitAcrossRecords) {
  const std::string pair = "\xF0\x9F\x98\x80";
  // "a" and pairs from the first string on: the record would end after an odd unit.
  {
    std::string text = "a";
    for (int i = 0; i < 3000; ++i) text += pair;
    SstAt t(0);
    t.sst.AddUtf8(text);
    const auto records = ParseRecords(t.Written());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].data.size(), 8 + 3 + 2 * 4105u);  // one unit short of full
    ExpectPiecesDecodeOnTheirOwn(records, 1);
  }
  // A string that starts with a pair where only its header and one unit fit: it starts in
  // the next record.
  for (size_t free : {5u, 6u, 7u, 8u}) {
    SstAt t(0);
    const bool even = free % 2 == 0;  // an empty string (3 bytes) makes the room even
    t.sst.Add(std::u16string((8224 - 8 - 3 - (even ? 3 : 0) - free) / 2, u'a'));
    if (even) t.sst.Add(u"");
    t.sst.Add(u"\U0001F600b");
    const auto records = ParseRecords(t.Written());
    ASSERT_EQ(records[0].data.size(), free < 7 ? 8224 - free : 8224u - (free - 7)) << free;
    ExpectPiecesDecodeOnTheirOwn(records, even ? 3 : 2);
  }
  // Random mixtures, through both ways in.
  std::mt19937 rng(7);
  const std::string pieces[] = {"a", pair, pair, "\xE2\x82\xAC"};
  SstAt utf8(300), units(300);
  size_t count = 0;
  for (int i = 0; i < 400; ++i, ++count) {
    std::string text;
    for (size_t k = 0, n = rng() % 900 + 1; k < n; ++k) text += pieces[rng() % std::size(pieces)];
    utf8.sst.AddUtf8(text);
    units.sst.Add(platform::ToUtf16(text));
  }
  const auto written = utf8.Written();
  EXPECT_EQ(written, units.Written());
  const auto records = ParseRecords(written);
  ExpectPiecesDecodeOnTheirOwn({records.begin(), records.end() - 1}, count);
}

TEST(SharedStrings, RangesGetIndexesInWorkbookOrderWithoutDeduplication) {
  TkpaXLSWorkbook wb;
  auto* s1 = wb.AddWorksheet();
  s1->GetRange(0, 0, 0, 0)->SetValue("same");
  s1->GetRange(1, 0, 1, 0)->SetValue(2.5);
  s1->GetRange(2, 0, 2, 0)->SetValue("");
  auto* s2 = wb.AddWorksheet();
  s2->GetRange(0, 0, 0, 0)->SetValue("same");
  s2->GetRange(0, 1, 0, 1)->SetValue("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // e-acute, euro sign, an emoji
  s1->Range(1)->SetSSTIndex(77);  // not a text: left alone

  platform::TMemoryStream stream;
  WriteSharedStrings(stream, wb);
  EXPECT_EQ(s1->Range(0)->SSTIndex(), 0);
  EXPECT_EQ(s1->Range(1)->SSTIndex(), 77);
  EXPECT_EQ(s1->Range(2)->SSTIndex(), -1);
  EXPECT_EQ(s2->Range(0)->SSTIndex(), 1);
  EXPECT_EQ(s2->Range(1)->SSTIndex(), 2);
  const auto records = ParseRecords(stream.Bytes());
  ASSERT_EQ(records.size(), 2u);
  const auto& sst = records[0].data;
  EXPECT_EQ(U32(sst, 0), 3u);
  EXPECT_EQ(U32(sst, 4), 3u);
  // The third string counts UTF-16 units: 1 + 1 + 2.
  const size_t third = 8 + 2 * (3 + 8);
  EXPECT_EQ(U16(sst, third), 4);
  EXPECT_EQ(U16(sst, third + 3), 0x00E9);
  EXPECT_EQ(U16(sst, third + 5), 0x20AC);
  EXPECT_EQ(U16(sst, third + 7), 0xD83D);
}

TEST(SharedStrings, NoTableWhenNoRangeHasText) {
  TkpaXLSWorkbook wb;
  auto* s = wb.AddWorksheet();
  s->GetRange(0, 0, 0, 0)->SetValue(1.0);
  s->GetRange(1, 0, 1, 0)->SetValue("");
  s->Range(1)->SetSSTIndex(5);
  platform::TMemoryStream stream;
  WriteSharedStrings(stream, wb);
  EXPECT_TRUE(stream.Bytes().empty());
  EXPECT_EQ(s->Range(1)->SSTIndex(), -1);
}

TEST(SharedStrings, TextBeyondTheCountFieldFailsNamingTheSheet) {
  TkpaXLSWorkbook wb;
  auto* s = wb.AddWorksheet();
  s->SetName("Big");
  s->GetRange(0, 0, 0, 0)->SetValue(std::string(65536, 'x'));
  platform::TMemoryStream stream;
  try {
    WriteSharedStrings(stream, wb);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("[Big]"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace sheetout::testing
