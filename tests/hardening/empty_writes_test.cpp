// An empty write (no data, size 0), as an empty picture or record body gives, is no
// operation at every stage of a save; UndefinedBehaviorSanitizer checks that no null pointer
// reaches memcpy on the way.
#include <gtest/gtest.h>

#include "codecs/compound_file.h"
#include "support/process.h"

using namespace sheetout::platform;
using namespace sheetout::testing;

TEST(EmptyWrites, ANullEmptyWriteChangesNothing) {
  TempDir dir;
  auto file = TCompoundFile::Create(dir.File("empty.xls"));
  TStream& stream = file->CreateStream("Workbook");
  stream.Write(nullptr, 0);
  stream.Write("abcd", 4);
  stream.Write(nullptr, 0);
  EXPECT_EQ(stream.GetPosition(), 4);
  file->Commit();
  WriteFileBytes(dir.File("expected"), "abcd");
  EXPECT_EQ(RunOracle("ole_check.py", {dir.File("empty.xls"), "Workbook", dir.File("expected")}).output,
            "ok\n");
}
