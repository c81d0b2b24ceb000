// The forms the compiler reads beyond its first set: quoted sheet names, sheet names with
// letters beyond ASCII, TRUE and FALSE, whole columns and rows, numbers with an exponent. What
// it read before keeps its tokens byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/kpaExcelFormula.h"

namespace sheetout {
namespace {

// Pins the token bytes that the formula compiler makes from a text, written as hex. Two tests run
// tables of text and bytes through one helper, one for the older forms and one for the newer. The
// other two use the compiler object directly, to look at the sheet names it registers and at the
// texts it refuses. Operands come before their operator in the bytes, so the order of the tokens
// shows precedence and grouping.
struct FormulaBytes {
  std::string text, hex;
};

void ExpectTokens(const std::vector<FormulaBytes>& cases) {
  for (const FormulaBytes& c : cases) {
    // Catching inside the loop turns a text that fails to compile into one failure with its name,
    // and the cases after it still run.
    try {
      EXPECT_EQ(FormulaTokensHex(c.text), c.hex) << c.text;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.text << ": " << e.what();
    }
  }
}

TEST(FormulaForms, WhatCompiledBeforeKeepsItsTokens) {
  // Low bytes come first. In "10-4-3" the first 04 operator stands before the 3, so it groups as
  // (10-4)-3. 65535 still fits the 16-bit number after 1e, while 65536 moves to 1f and an
  // eight-byte double. A cell is row, column and a flag byte: $A1 gives 80 for the relative row,
  // A$1 gives 40 for the relative column, A1 gives both as c0. B2:A1 keeps its corners as written.
  ExpectTokens({
    {"SUM(A1;MAX(1;2)+3)", "44 00 00 00 c0 1e 01 00 1e 02 00 42 02 07 00 1e 03 00 03 42 02 04 00"},
    {"-2^2", "1e 02 00 13 1e 02 00 07"},
    {"A1=B1", "44 00 00 00 c0 44 00 00 01 c0 0b"},
    {"1+2*3", "1e 01 00 1e 02 00 1e 03 00 05 03"},
    {"(1+2)*3", "1e 01 00 1e 02 00 03 15 1e 03 00 05"},
    {"10-4-3", "1e 0a 00 1e 04 00 04 1e 03 00 04"},
    {"2^3^2", "1e 02 00 1e 03 00 07 1e 02 00 07"},
    {"65535", "1e ff ff"},
    {"65536", "1f 00 00 00 00 00 00 f0 40"},
    {"1.5", "1f 00 00 00 00 00 00 f8 3f"},
    {"0.000001", "1f 8d ed b5 a0 f7 c6 b0 3e"},
    {"NOW()", "42 00 4a 00"},
    {"IF(A1;;1)", "44 00 00 00 c0 16 1e 01 00 42 03 01 00"},
    {"ROUND(1;)", "1e 01 00 16 42 02 1b 00"},
    {"SUM(PI();2)", "42 00 13 00 1e 02 00 42 02 04 00"},
    {"sum(a1)", "44 00 00 00 c0 42 01 04 00"},
    {"TRUE()", "42 00 22 00"},
    {"FALSE()", "42 00 23 00"},
    {"$A$1", "44 00 00 00 00"},
    {"A$1", "44 00 00 00 40"},
    {"$A1", "44 00 00 00 80"},
    {"IV65536", "44 ff ff ff c0"},
    {"BA1", "44 00 00 34 c0"},
    {"-1", "1e 01 00 13"},
    {" -1", "1e 01 00 13"},
    {"(-1)", "1e 01 00 13 15"},
    {"1*-1", "1e 01 00 1e 01 00 13 05"},
    {"'Sheet1'!A1", "5a 00 00 00 00 00 c0"},
    {"Sheet1!A1", "5a 00 00 00 00 00 c0"},
    {"[]Sheet1!A1", "5a 00 00 00 00 00 c0"},
    {"Sheet2!A1:B2", "3b 00 00 00 00 01 00 00 c0 01 c0"},
    {"[Other.xls]Data!$B$3", "5a 00 00 02 00 01 00"},
    {"\"ab\"", "17 02 01 61 00 62 00"},
    {"\"\"", "17 00 01"},
    {"\"Grüße\"", "17 05 01 47 00 72 00 fc 00 df 00 65 00"},
    {"A1:B2", "25 00 00 01 00 00 c0 01 c0"},
    {"B2:A1", "25 01 00 00 00 01 c0 00 c0"},
    {"50%", "1e 32 00 14"},
    {"A1&\" \"&B1", "44 00 00 00 c0 17 01 01 20 00 08 44 00 00 01 c0 08"},
    {"A1<>B1", "44 00 00 00 c0 44 00 00 01 c0 0e"},
    {"A1>=1", "44 00 00 00 c0 1e 01 00 0c"},
    {"A1<=-1", "44 00 00 00 c0 1e 01 00 13 0a"},
    {"IF(A1>0;\"yes\";\"no\")", "44 00 00 00 c0 1e 00 00 0d 17 03 01 79 00 65 00 73 00 17 02 01 6e 00 6f 00 42 03 01 00"},
    {"ROUND(AVERAGE(Prices!C2:C6);2)", "3b 00 00 01 00 05 00 02 c0 02 c0 42 01 05 00 1e 02 00 42 02 1b 00"},
    {"T(A1)", "44 00 00 00 c0 42 01 82 00"},
    {"N(1)", "1e 01 00 42 01 83 00"},
    {"COUNTIF(A1:A9;\">3\")", "25 00 00 08 00 00 c0 00 c0 17 02 01 3e 00 33 00 42 02 5a 01"},
    {"+A1", "44 00 00 00 c0 12"},
    {"1--1", "1e 01 00 1e 01 00 13 04"},
    {"A1 * -2", "44 00 00 00 c0 1e 02 00 13 05"},
  });
}

// In "3:3" both rows are 02 00, counted from zero, and the columns run from 00 to ff with flag 80:
// relative rows, absolute columns. Every sheet name here is expected at index 0, even after other
// names in earlier cases, so one case must not leave its sheets to the next.
TEST(FormulaForms, NewFormsCompile) {
  ExpectTokens({
      // PtgBool; TRUE() stays the function.
      {"TRUE", "1d 01"},
      {"false", "1d 00"},
      {"IF(TRUE;1;FALSE)", "1d 01 1e 01 00 1d 00 42 03 01 00"},
      // Exponents are PtgNum, also when the value is whole.
      {"1e3", "1f 00 00 00 00 00 40 8f 40"},
      {"2.5E-3", "1f 7b 14 ae 47 e1 7a 64 3f"},
      {"1E+2", "1f 00 00 00 00 00 00 59 40"},
      // Whole columns: rows 1 to 65536, row absolute; whole rows: columns A to IV.
      {"A:A", "25 00 00 ff ff 00 40 00 40"},
      {"$A:$C", "25 00 00 ff ff 00 00 02 00"},
      {"3:3", "25 02 00 02 00 00 80 ff 80"},
      {"$3:$5", "25 02 00 04 00 00 00 ff 00"},
      {"SUM(1:1)", "25 00 00 00 00 00 80 ff 80 42 01 04 00"},
      {"Sheet1!A:A", "3b 00 00 00 00 ff ff 00 40 00 40"},
      // Quoted sheet names hold blanks and '' for a quote; names beyond ASCII need none.
      {"'Sales 2024'!A1", "5a 00 00 00 00 00 c0"},
      {"'It''s'!A1:B2", "3b 00 00 00 00 01 00 00 c0 01 c0"},
      {"\xC3\x9C" "bersicht!B2", "5a 00 00 01 00 01 c0"},
  });
}

TEST(FormulaForms, QuotedAndNonAsciiSheetNamesAreRegisteredAsWritten) {
  TkpaExcelFormulaCompiler compiler;
  // The literal is split after \x9C because the b and e of "bersicht" are hex digits and would be
  // read as part of the escape.
  compiler.Compile("'It''s here'!A1+\xC3\x9C" "bersicht!B2+'Sheet1'!C3");
  // Must be fatal: the lines below index the three entries.
  ASSERT_EQ(compiler.ExtRefs.SheetCount(), 3);
  // Sheets are numbered in order of first use. The outer quotes are gone and the doubled quote has
  // become one.
  EXPECT_EQ(compiler.ExtRefs.Sheet(0)->Name, "It's here");
  EXPECT_EQ(compiler.ExtRefs.Sheet(1)->Name, "\xC3\x9C" "bersicht");
  EXPECT_EQ(compiler.ExtRefs.Sheet(2)->Name, "Sheet1");
}

TEST(FormulaForms, MalformedNewFormsAreRefused) {
  // In order: a cell paired with a column, a column with a row, a row below 1, the first column
  // past IV, a quote never closed, a quoted name without its exclamation mark, an exponent without
  // digits, a constant run into a digit, and two exponents.
  for (const char* text : {"A1:A", "A:3", "0:0", "IW:IW", "'open!A1", "'x'A1", "1e", "TRUE1", "1e3e3"}) {
    // A new compiler for each text, so that nothing left behind by a throw can affect the next
    // one.
    TkpaExcelFormulaCompiler compiler;
    EXPECT_THROW(compiler.Compile(text), std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace sheetout
