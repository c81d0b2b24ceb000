// The formula compiler: token bytes and messages of formula texts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "formula/kpaExcelFormula.h"

namespace sheetout {
namespace {

// The hex tokens of the text, or "error: " and the message.
std::string Outcome(TkpaExcelFormulaCompiler& compiler, const std::string& text) {
  // Only runtime_error becomes text. An exception of another kind, such as logic_error, leaves the
  // function and fails the test instead of being compared as a message.
  try {
    const std::vector<uint8_t> tokens = compiler.Compile(text);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each byte gives two lowercase digits, high half first, with a blank between bytes: 0x1E
    // becomes "1e". No tokens give an empty string, which is the expected result for blank texts.
    for (uint8_t b : tokens) {
      if (!hex.empty()) hex += ' ';
      hex += kHex[b >> 4];
      hex += kHex[b & 15];
    }
    return hex;
  } catch (const std::runtime_error& e) {
    return std::string("error: ") + e.what();
  }
}

// Each text gets a new compiler, so its first sheet has index 0 whatever ran before: Sheet1!A1 and
// Sheet2!A1:B2 both start from there. The separator is set explicitly, which keeps the tables
// independent of the locale.
std::string Outcome(const std::string& text) {
  TkpaExcelFormulaCompiler compiler;
  compiler.DecimalSeparator = '.';
  return Outcome(compiler, text);
}

// An expected value starting with "error: " is a message; otherwise it holds the tokens as Outcome
// prints them.
struct Case {
  std::string text;
  std::string expected;
};

// A piece that ends in a separator leaves one at the end, so callers add the last piece
// themselves, as in Repeat("61 00 ", 254) + "61 00".
std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Tokens come out with the operands first: 1+2*3 gives 1, 2, 3, then 05 (multiply) and 03 (add).
// Powers group from the left, so 2^3^2 is (2^3)^2, and a sign binds tighter than a power, so -2^2
// negates 2 before squaring. Parentheses leave a 15 behind the expression they enclose. A minus is
// the sign 13 at the start, after an operator, an opening bracket or a separator, and the
// subtraction 04 after an operand.
TEST(FormulaCompiler, CompilesTextsToTokensOrMessages) {
  // 126 repeats and the closing 1 make 127 arguments, the most a call accepts; the count byte is
  // then 7f.
  const std::string sumOf127 = "SUM(" + Repeat("1;", 126) + "1)";
  // One argument more, which has to be refused instead of being written as a count of 80.
  const std::string sumOf128 = "SUM(" + Repeat("1;", 127) + "1)";
  // A cell is 44, the row in two bytes, low byte first, the column, and a flag byte. Rows and
  // columns count from 0, so IV65536 is ff ff ff. In the flags 80 marks a relative row and 40 a
  // relative column: A1 has c0, $A1 has 80, A$1 has 40 and $A$1 has 00. An empty argument is
  // written as 16 and still counts, so IF(A1;;1) has three.
  const Case cases[] = {
      // precedence, associativity, groups
      {"SUM(A1;MAX(1;2)+3)", "44 00 00 00 c0 1e 01 00 1e 02 00 42 02 07 00 1e 03 00 03 42 02 04 00"},
      {"-2^2", "1e 02 00 13 1e 02 00 07"},
      {"A1=B1", "44 00 00 00 c0 44 00 00 01 c0 0b"},
      {"1+2*3", "1e 01 00 1e 02 00 1e 03 00 05 03"},
      {"(1+2)*3", "1e 01 00 1e 02 00 03 15 1e 03 00 05"},
      {"10-4-3", "1e 0a 00 1e 04 00 04 1e 03 00 04"},
      {"2^3^2", "1e 02 00 1e 03 00 07 1e 02 00 07"},
      {"2^50%", "1e 02 00 1e 32 00 14 07"},
      {"\"a\"&\"b\"", "17 01 01 61 00 17 01 01 62 00 08"},
      {"1<=2", "1e 01 00 1e 02 00 0a"},
      {"1>=2", "1e 01 00 1e 02 00 0c"},
      {"1<>2", "1e 01 00 1e 02 00 0e"},
      {"1<2", "1e 01 00 1e 02 00 09"},
      {"1>2", "1e 01 00 1e 02 00 0d"},
      {"1/2", "1e 01 00 1e 02 00 06"},
      // numbers
      {"65535", "1e ff ff"},
      {"0", "1e 00 00"},
      {"65536", "1f 00 00 00 00 00 00 f0 40"},
      {"1.5", "1f 00 00 00 00 00 00 f8 3f"},
      {".5", "1f 00 00 00 00 00 00 e0 3f"},
      {"1..5", "error: Invalid number [1..5]"},
      {".", "error: Invalid number [.]"},
      {Repeat("9", 400), "error: Invalid number [" + Repeat("9", 400) + "]"},
      {"SUM(1,2)", "error: Invalid symbol [,]"},
      // calls and their arguments
      {"NOW()", "42 00 4a 00"},
      {"IF(A1;;1)", "44 00 00 00 c0 16 1e 01 00 42 03 01 00"},
      {"ROUND(1;)", "1e 01 00 16 42 02 1b 00"},
      {"SUM(;)", "16 16 42 02 04 00"},
      {"SUM(PI();2)", "42 00 13 00 1e 02 00 42 02 04 00"},
      {"sum(a1)", "44 00 00 00 c0 42 01 04 00"},
      {"SUM (A1)", "44 00 00 00 c0 42 01 04 00"},
      {"TRUE()", "42 00 22 00"},
      {"T(\"x\")", "17 01 01 78 00 42 01 82 00"},
      {"N(1)", "1e 01 00 42 01 83 00"},
      {"GET.CELL(1)", "error: Unknown function [GET.CELL]"},
      {"Hyperlink(A1)", "error: Unknown function [Hyperlink]"},
      {"A1(1)", "error: Unknown function [A1]"},
      {sumOf127, Repeat("1e 01 00 ", 127) + "42 7f 04 00"},
      {sumOf128, "error: Too many parameters [Sum]"},
      // references
      {"TRUE", "1d 01"},  // a value; TRUE() is the function
      {"$A$1", "44 00 00 00 00"},
      {"A$1", "44 00 00 00 40"},
      {"$A1", "44 00 00 00 80"},
      {"A1", "44 00 00 00 c0"},
      {"IV65536", "44 ff ff ff c0"},
      {"BA1", "44 00 00 34 c0"},
      {"AZ1", "44 00 00 33 c0"},
      {"AAA1", "error: Invalid cell reference [AAA1]"},
      {"A", "error: Invalid cell reference [A]"},
      {"$1", "error: Invalid cell reference [$1]"},
      {"A$B1", "error: Invalid cell reference [A$B1]"},
      {"A0", "error: Invalid cell reference [A0]"},
      {"A65537", "error: Invalid cell reference [A65537]"},
      {"IW1", "error: Invalid cell reference [IW1]"},
      {"A99999999999", "error: Invalid cell reference [A99999999999]"},
      {"A1:B2", "25 00 00 01 00 00 c0 01 c0"},
      {"B2:A1", "25 01 00 00 00 01 c0 00 c0"},
      {"$A$1:b2", "25 00 00 01 00 00 00 01 c0"},
      {"A1:A0", "error: Invalid range reference [A1:A0]"},
      {"A1:B2:C3", "error: Invalid range reference [A1:B2:C3]"},
      {"A1:A99999999999", "error: Invalid cell reference [A1:A99999999999]"},
      {"Sheet2!A1:B2", "3b 00 00 00 00 01 00 00 c0 01 c0"},
      {"'Sheet1'!A1", "5a 00 00 00 00 00 c0"},
      {"Sheet1!A1", "5a 00 00 00 00 00 c0"},
      {"[]Sheet1!A1", "5a 00 00 00 00 00 c0"},
      {"[Other.xls]Data!$B$3", "5a 00 00 02 00 01 00"},
      {"'My Sheet'!A1", "5a 00 00 00 00 00 c0"},  // a quoted name may hold blanks
      {"'Sheet1!A1", "error: Invalid range reference ['Sheet1!A1]"},
      {"'x'y!A1", "error: Invalid range reference ['x'y!A1]"},
      {"''!A1", "error: Invalid range reference [''!A1]"},
      {"[Book!A1", "error: Invalid range reference [[Book!A1]"},
      {"Sheet1!", "error: Invalid cell reference [Sheet1!]"},
      {"Sheet1!A1:", "error: Invalid range reference [Sheet1!A1:]"},
      {"!A1", "error: Invalid symbol [!]"},
      // signs
      {"-1", "1e 01 00 13"},
      {" -1", "1e 01 00 13"},
      {"+1", "1e 01 00 12"},
      {"(-1)", "1e 01 00 13 15"},
      {"1-1", "1e 01 00 1e 01 00 04"},
      {"1*-1", "1e 01 00 1e 01 00 13 05"},
      {"1+-2", "1e 01 00 1e 02 00 13 03"},
      {"1<>-2", "1e 01 00 1e 02 00 13 0e"},
      {"SUM(1;-A1)", "1e 01 00 44 00 00 00 c0 13 42 02 04 00"},
      {"1 * -2", "1e 01 00 1e 02 00 13 05"},
      {"1 - -2", "1e 01 00 1e 02 00 13 04"},
      {"5% -2", "1e 05 00 14 1e 02 00 04"},
      {"1**2", "error: Unknown operator [**]"},
      {"1=>2", "error: Unknown operator [=>]"},
      // strings
      {"\"ab\"", "17 02 01 61 00 62 00"},
      {"\"\"", "17 00 01"},
      {"\"\xC3\xA4\xE2\x82\xAC\"", "17 02 01 e4 00 ac 20"},
      {"\"\xF0\x9F\x98\x80\"", "17 02 01 3d d8 00 de"},
      {"\"\xE4\"", "17 01 01 e4 00"},  // a stray byte reads as Windows-1252
      {"\"abc", "error: Invalid string"},
      {("\"" + std::string(255, 'a') + "\""), "17 ff 01 " + Repeat("61 00 ", 254) + "61 00"},
      {("\"" + std::string(256, 'a') + "\""), "error: Invalid string"},
      // brackets, separators, symbols
      {"(1", "error: Invalid brackets"},
      {"1)", "error: Invalid brackets"},
      {"1;2", "error: Parameter without function"},
      {"SUM(1);2", "error: Parameter without function"},
      {"(1;2)", "error: Parameter without function"},
      {"SUM((1;2))", "error: Parameter without function"},
      {"\xC3\xBC", "error: Invalid cell reference [\xC3\xBC]"},  // a letter, not a cell
      {"#", "error: Invalid symbol [#]"},
      {"   ", ""},
      {std::string("A1\0\t", 4), "44 00 00 00 c0"},  // control characters are blanks
      {"", ""},
      // texts that are no single expression
      {"2A1", "error: Invalid formula [2A1]"},
      {"1 2", "error: Invalid formula [1 2]"},
      {"=1", "error: Invalid formula [=1]"},
      {"*1", "error: Invalid formula [*1]"},
      {"1+", "error: Invalid formula [1+]"},
      {"--1", "error: Invalid formula [--1]"},
      {"%5", "error: Invalid formula [%5]"},
      {"()", "error: Invalid formula [()]"},
      {"SUM(1)(2)", "error: Invalid formula [SUM(1)(2)]"},
      {"SUM(1)2", "error: Invalid formula [SUM(1)2]"},
      {"SUM(1;-)", "error: Invalid formula [SUM(1;-)]"},
      {"SUM(1+;2)", "error: Invalid formula [SUM(1+;2)]"},
      {"PI()PI()", "error: Invalid formula [PI()PI()]"},
  };
  // Failures do not stop the loop, so one run shows all the texts that went wrong, each named in
  // its message.
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.text), c.expected) << "text: " << c.text;
}

// What the compiler read before it took quoted sheet names, TRUE and FALSE, whole columns
// and rows and exponents keeps its tokens byte for byte: the table above and these.
TEST(FormulaCompiler, KeepsTheTokensOfWhatItReadBefore) {
  // A call is 42, the argument count and a function number of two bytes. In
  // ROUND(AVERAGE(Prices!C2:C6);2), the range is 3b, sheet 00 00, rows 01 00 to 05 00 and column
  // 02 twice, each with flags c0. Then 42 01 05 00 is AVERAGE with one argument, 1e 02 00 the
  // number 2, and 42 02 1b 00 is ROUND with two. String lengths count UTF-16 units, not bytes:
  // "Grüße" has 05 although its UTF-8 text takes seven bytes.
  const Case cases[] = {
      {"0.000001", "1f 8d ed b5 a0 f7 c6 b0 3e"},
      {"FALSE()", "42 00 23 00"},
      {"\"Grüße\"", "17 05 01 47 00 72 00 fc 00 df 00 65 00"},
      {"A1&\" \"&B1", "44 00 00 00 c0 17 01 01 20 00 08 44 00 00 01 c0 08"},
      {"A1<>B1", "44 00 00 00 c0 44 00 00 01 c0 0e"},
      {"A1>=1", "44 00 00 00 c0 1e 01 00 0c"},
      {"A1<=-1", "44 00 00 00 c0 1e 01 00 13 0a"},
      {"IF(A1>0;\"yes\";\"no\")", "44 00 00 00 c0 1e 00 00 0d 17 03 01 79 00 65 00 73 00 17 02 01 6e 00 6f 00 42 03 01 00"},
      {"ROUND(AVERAGE(Prices!C2:C6);2)", "3b 00 00 01 00 05 00 02 c0 02 c0 42 01 05 00 1e 02 00 42 02 1b 00"},
      {"T(A1)", "44 00 00 00 c0 42 01 82 00"},
      {"COUNTIF(A1:A9;\">3\")", "25 00 00 08 00 00 c0 00 c0 17 02 01 3e 00 33 00 42 02 5a 01"},
      {"+A1", "44 00 00 00 c0 12"},
      {"1--1", "1e 01 00 1e 01 00 13 04"},
      {"A1 * -2", "44 00 00 00 c0 1e 02 00 13 05"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.text), c.expected) << "text: " << c.text;
}

TEST(FormulaCompiler, ReadsQuotedSheetsLogicalValuesWholeLinesAndExponents) {
  // A range is 25, first and last row, then first and last column, each column with its flags. A:A
  // spans rows 00 00 to ff ff and has only the flag 40, as just the column is relative. 3:3 has
  // row 02 twice, columns 00 to ff and only the flag 80. A dollar sign clears the remaining flag,
  // so $A:$C ends in 00 00 02 00. Both sides must be of the same kind, which is why A:3 and A1:A
  // are refused.
  const Case cases[] = {
      // PtgBool; TRUE() stays the function.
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
      // Malformed forms.
      {"A1:A", "error: Invalid range reference [A1:A]"},
      {"A:3", "error: Invalid range reference [A:3]"},
      {"0:0", "error: Invalid range reference [0:0]"},
      {"IW:IW", "error: Invalid range reference [IW:IW]"},
      {"'open!A1", "error: Invalid range reference ['open!A1]"},
      {"TRUE1", "error: Invalid cell reference [TRUE1]"},
      {"1e3e3", "error: Invalid formula [1e3e3]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.text), c.expected) << "text: " << c.text;
}

TEST(FormulaCompiler, RegistersQuotedAndNonAsciiSheetNamesAsWritten) {
  TkpaExcelFormulaCompiler compiler;
  // The literal is split after \x9C because a hex escape takes every hex digit that follows, and
  // "be" would be read as part of it.
  compiler.Compile("'It''s here'!A1+\xC3\x9C" "bersicht!B2+'Sheet1'!C3");
  // Asserted, not just expected, because the lines below dereference the three sheets. Their
  // indexes follow the order in which the formula names them.
  ASSERT_EQ(compiler.ExtRefs.SheetCount(), 3);
  // The outer quotes are gone and the doubled quote has become one. Storing the raw text would
  // make the quoted 'Sheet1' and a plain Sheet1 two different names.
  EXPECT_EQ(compiler.ExtRefs.Sheet(0)->Name, "It's here");
  EXPECT_EQ(compiler.ExtRefs.Sheet(1)->Name, "\xC3\x9C" "bersicht");
  EXPECT_EQ(compiler.ExtRefs.Sheet(2)->Name, "Sheet1");
}

TEST(FormulaCompiler, NumbersFollowTheDecimalSeparator) {
  TkpaExcelFormulaCompiler compiler;
  compiler.DecimalSeparator = ',';
  // 1.5 is the double 3ff8000000000000, written after 1f with its low byte first.
  EXPECT_EQ(Outcome(compiler, "1,5"), "1f 00 00 00 00 00 00 f8 3f");
  // The dot is still read as part of the number and then refused, so the message shows the whole
  // text and not just a symbol.
  EXPECT_EQ(Outcome(compiler, "1.5"), "error: Invalid number [1.5]");
  // Arguments stay separated by semicolons, so a decimal comma cannot be mistaken for the start of
  // the next argument.
  EXPECT_EQ(Outcome(compiler, "SUM(1,5;2)"), "1f 00 00 00 00 00 00 f8 3f 1e 02 00 42 02 04 00");
  // The same compiler goes on working after the failure above. Whole numbers up to 65535 take the
  // short form: 12 is 1e 0c 00.
  EXPECT_EQ(Outcome(compiler, "12"), "1e 0c 00");
}

TEST(FormulaCompiler, LocaleSeparatorIsReadAtLoad) {
  // The test process runs in the C locale.
  EXPECT_EQ(LoadedDecimalSeparator(), '.');
  // A new compiler starts with the loaded separator, so a caller that needs another one has to set
  // it before compiling.
  EXPECT_EQ(TkpaExcelFormulaCompiler().DecimalSeparator, '.');
}

TEST(FormulaCompiler, AppendsToTheCallersBlockAndKeepsTokensOfAFailure) {
  TkpaExcelFormulaCompiler compiler;
  std::unique_ptr<uint8_t[]> tokens;
  int32_t size = 0;
  // A blank text is no error and allocates nothing: the pointer stays null and the size 0.
  compiler.Compile("   ", tokens, size);
  EXPECT_EQ(tokens, nullptr);
  EXPECT_EQ(size, 0);

  compiler.Compile("1", tokens, size);
  // The second text goes behind the first: two numbers of three bytes give size 6. The block is
  // passed by reference and may be replaced as it grows, so a pointer taken before the call should
  // not be kept.
  compiler.Compile("2", tokens, size);
  // Asserted because the next check reads as many bytes as size claims.
  ASSERT_EQ(size, 6);
  EXPECT_EQ(std::vector<uint8_t>(tokens.get(), tokens.get() + size),
            (std::vector<uint8_t>{0x1E, 1, 0, 0x1E, 2, 0}));

  std::unique_ptr<uint8_t[]> partial;
  int32_t partialSize = 0;
  // Both numbers are written before the open brackets are noticed at the end, and they stay in the
  // block without a token for SUM. A caller that wants all or nothing has to remember the size
  // from before the call.
  EXPECT_THROW(compiler.Compile("SUM(1;(2", partial, partialSize), std::runtime_error);
  EXPECT_EQ(std::vector<uint8_t>(partial.get(), partial.get() + partialSize),
            (std::vector<uint8_t>{0x1E, 1, 0, 0x1E, 2, 0}));
  // The next text starts from an empty stack.
  EXPECT_EQ(compiler.Compile("3"), (std::vector<uint8_t>{0x1E, 3, 0}));
}

TEST(FormulaCompiler, OperatorStackPoolsItsRecords) {
  TkpaExcelFormulaCompiler compiler;
  // Four brackets are open at once before the first one closes, so at least four records are
  // needed together.
  compiler.Compile("((((1))))");
  const int32_t pool = compiler.OpStack.PoolSize();
  EXPECT_GE(pool, 4);
  // This text never has more than three operators open: the three brackets, later the plus and one
  // bracket. Records from the first formula are enough, and the pool must not grow.
  compiler.Compile("(((1)))+(2)");
  EXPECT_EQ(compiler.OpStack.PoolSize(), pool);
  // Registers a sheet so that Clear has something to remove from the reference tables as well.
  compiler.Compile("Sheet2!A1");
  // Unlike the start of a new Compile, which keeps the pool for reuse, Clear also gives up the
  // pooled records and the registered sheets and workbooks.
  compiler.Clear();
  EXPECT_EQ(compiler.OpStack.PoolSize(), 0);
  EXPECT_EQ(compiler.OpStack.Count(), 0);
  EXPECT_EQ(compiler.ExtRefs.SheetCount(), 0);
  EXPECT_EQ(compiler.ExtRefs.WorkbookCount(), 0);
}

TEST(FormulaCompiler, StackTracksTheTopmostFunction) {
  TkpaCompileOpStack stack;
  // The address is compared again after two more pushes, so a record must not move while the stack
  // grows.
  rkpaCompileOp* f = stack.Push();
  f->Op = &OperatorEntry(opFunction);
  // Pushing a function operator does not make it current by itself; this call does.
  stack.SetCurrentFunction(f);
  stack.Push()->Op = &OperatorEntry(opOpenParen);
  stack.Push()->Op = &OperatorEntry(opAdd);
  // Pop returns the record that is on top afterwards, not the one removed: taking off the plus
  // gives the bracket.
  EXPECT_EQ(stack.Pop()->Op, &OperatorEntry(opOpenParen));
  EXPECT_EQ(stack.CurrentFunction(), f);
  stack.Pop();
  EXPECT_EQ(stack.CurrentFunction(), f);
  // Removing the function empties the stack, so Pop gives null and the current function is cleared
  // with it. A stale pointer here would credit later separators to a call that is already closed.
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.CurrentFunction(), nullptr);
  // The popped records stay in the pool, ready for later pushes.
  EXPECT_EQ(stack.PoolSize(), 3);
  // Reset empties the stack but keeps the three records, in contrast to Clear on the compiler.
  stack.Reset();
  EXPECT_EQ(stack.Top(), nullptr);
  EXPECT_EQ(stack.PoolSize(), 3);
}

TEST(FormulaCompiler, LookupOperatorFindsTheFirstEntry) {
  EXPECT_EQ(LookupOperator("+"), opAdd);
  // The text "-" is both a subtraction and a sign, and "+" likewise; the lookup gives the binary
  // one, so telling them apart needs the position in the formula.
  EXPECT_EQ(LookupOperator("-"), opSub);
  EXPECT_EQ(LookupOperator("<>"), opNe);
  EXPECT_EQ(LookupOperator("%"), opPercent);
  // An unknown text throws and gives no default entry, so callers need not test the result.
  EXPECT_THROW(LookupOperator("=<"), std::runtime_error);
}

TEST(FormulaCompiler, SingleExpressionCheckCountsOperands) {
  // The check keeps a count of operands: a value adds one, a binary operator turns two into one, a
  // sign needs one and keeps it, and a call replaces as many as its count byte says with one.
  // Exactly one must be left. For 1, 2, 03 the count runs 1, 2, 1 and passes; a call with count 2
  // after a single number fails.
  auto single = [](std::vector<uint8_t> t) { return IsSingleExpression(t.data(), t.size()); };
  EXPECT_TRUE(single({0x1E, 1, 0, 0x1E, 2, 0, 0x03}));
  EXPECT_FALSE(single({0x1E, 1, 0, 0x03}));                 // binary with one operand
  EXPECT_FALSE(single({0x1E, 1, 0, 0x1E, 2, 0}));           // two left
  EXPECT_FALSE(single({0x13}));                             // sign without operand
  EXPECT_TRUE(single({0x16, 0x1E, 1, 0, 0x42, 2, 4, 0}));   // missing argument counts
  EXPECT_FALSE(single({0x1E, 1, 0, 0x42, 2, 4, 0}));        // call short of arguments
  // The length says two characters, which take four bytes, but only one follows. The check has to
  // stop at the given size and not read on.
  EXPECT_FALSE(single({0x17, 2, 1, 0x61}));                 // cut string
  EXPECT_FALSE(single({0x01}));                             // token we never write
  // No tokens are no expression here, although Compile accepts a blank text and returns nothing
  // for it.
  EXPECT_FALSE(single({}));
}

TEST(FormulaCompiler, TokensHexForTheCommandLine) {
  EXPECT_EQ(FormulaTokensHex("1+2"), "1e 01 00 1e 02 00 03");
  // An empty text gives an empty line and no error, as with Compile.
  EXPECT_EQ(FormulaTokensHex(""), "");
  // Errors come out as exceptions and not as "error: " text, which only Outcome in these tests
  // produces.
  EXPECT_THROW(FormulaTokensHex("1+"), std::runtime_error);
}

TEST(FormulaCompiler, TooManySheetReferencesAreRefused) {
  TkpaExcelFormulaCompiler compiler;
  // Fills all places but one. The names are different numbers, so each call asks for a sheet of
  // its own.
  for (int i = 0; i < kMaxExternSheets - 1; ++i) compiler.ExtRefs.AddSheet("", std::to_string(i));
  // The last free place has index 0xFFFE, written as FE FF, so the limit is 65535 sheets counted
  // from 0.
  EXPECT_EQ(compiler.Compile("Last!A1"), (std::vector<uint8_t>{0x5A, 0xFE, 0xFF, 0, 0, 0, 0xC0}));
  // The next new sheet no longer fits, and the message quotes the whole reference, not just the
  // sheet name.
  EXPECT_EQ(Outcome(compiler, "OneMore!A1"), "error: Too many sheet references [OneMore!A1]");
}

}  // namespace
}  // namespace sheetout
