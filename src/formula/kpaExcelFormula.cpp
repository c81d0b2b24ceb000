#include "formula/kpaExcelFormula.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "bytes/le_buffer.h"
#include "formula/kpaExcelFormula_iftab.h"
#include "platform/decimal_separator.h"
#include "platform/text.h"

namespace sheetout {

// Text, priority and token of each operator; a higher priority binds tighter. The order matters,
// because LookupOperator returns 1-based positions and takes the first match, so "+" and "-" found
// by text are the binary ones and the signs are reached by their own numbers. A sign (8) binds
// tighter than "^" (6), so -2^2 is (-2)^2, which is 4.
const std::array<rkpaOperatorInfo, 18> Operators = {{
    {"(", 0, 0},           {")", 1, 0},           {">=", 2, ptg::Ge},     {"<=", 2, ptg::Le},
    {"<>", 2, ptg::Ne},    {"=", 2, ptg::Eq},     {">", 2, ptg::Gt},      {"<", 2, ptg::Lt},
    {"&", 3, ptg::Concat}, {"+", 4, ptg::Add},    {"-", 4, ptg::Sub},     {"*", 5, ptg::Mul},
    {"/", 5, ptg::Div},    {"^", 6, ptg::Power},  {"%", 7, ptg::Percent}, {"+", 8, ptg::Uplus},
    {"-", 8, ptg::Uminus}, {"", 9, 255},
}};

namespace {

constexpr int32_t kFunctionPriority = 9;
// Marks a call in the operator table. It is not written to the tokens: EmitOperator replaces it
// with a FuncVarV token and its payload.
constexpr uint8_t kFunctionToken = 255;
constexpr size_t kMaxTokenBytes = 65535;  // a formula's token size is a 16-bit field

// Read when the library is loaded; later locale changes do not alter it.
[[maybe_unused]] const char gDecimalSeparatorAtLoad = LoadedDecimalSeparator();

// Character classes of the scan (8-bit characters; bytes from 0x80, the letters beyond
// ASCII in UTF-8, belong to names).
bool IsBlank(unsigned char c) { return c <= 32; }
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLetter(unsigned char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }
bool IsLetter(unsigned char c) { return IsAsciiLetter(c) || c >= 0x80; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsIdentStart(unsigned char c) { return IsLetter(c) || c == '$' || c == '\'' || c == '['; }
bool IsIdentChar(unsigned char c) {
  // "!", ":", "$" and the brackets count as name characters so that a reference such as
  // [Book]Sheet1!$A$1:B2 is read as one piece. The test for zero is needed because strchr also
  // finds the terminating zero of its string.
  return IsLetter(c) || IsDigit(c) || (c != 0 && std::strchr("!$'.:@[]_", c) != nullptr);
}
bool IsOperatorChar(unsigned char c) { return c != 0 && std::strchr("%&*+-/<=>^", c) != nullptr; }
bool IsSign(unsigned char c) { return c == '+' || c == '-'; }

// The one character that starts at text[i], as UTF-8 for a message.
std::string CharAt(std::string_view text, size_t i) {
  // Four bytes are enough for the longest UTF-8 character; what follows the first decoded
  // character is dropped.
  const std::u32string cp = platform::DecodeText(text.substr(i, 4));
  return cp.empty() ? std::string() : platform::EncodeUtf8(cp.substr(0, 1));
}

// RowOverflow is kept apart from Invalid because a corner of an area reports it as a bad cell
// reference, while other bad corners are reported as a bad range.
enum class CellRefResult { Ok, Invalid, RowOverflow };

struct CellRef {
  // 0-based, so row 65536 is stored as 65535 and fits.
  uint16_t Row = 0;
  uint16_t ColField = 0;  // column in bits 0-13, bit 14 column relative, bit 15 row relative
};

// An A1-style address: "$" before the letters and before the digits makes them absolute.
// Rows 1 to 65536, columns A to IV. A row number beyond the integer range is reported apart.
CellRefResult ParseCellRef(std::string_view a, CellRef& ref) {
  // Letters are compared in upper case, so "b3" and "B3" give the same reference.
  auto upper = [&](size_t k) {
    const auto c = static_cast<unsigned char>(a[k]);
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
  };
  // The address is read from its end: digits, an optional "$", letters, an optional "$". For "$B3"
  // this gives Row 2 and ColField 0x8001: column 1 absolute, row relative.
  size_t digits = a.size();
  while (digits > 0 && IsDigit(static_cast<unsigned char>(a[digits - 1]))) --digits;
  if (digits == a.size() || digits == 0) return CellRefResult::Invalid;
  uint64_t row = 0;
  for (size_t k = digits; k < a.size(); ++k) {
    row = row * 10 + static_cast<uint64_t>(a[k] - '0');
    // Tested after each digit, so the 64-bit sum cannot wrap however many digits the text has.
    if (row > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      return CellRefResult::RowOverflow;
  }
  if (row < 1 || row > 65536) return CellRefResult::Invalid;

  uint16_t flags = 0;
  size_t end = digits;  // the letters end before this position
  // A "$" here belongs to the row. If it is also the first character, as in "$5", there is no
  // column and the address is refused.
  if (a[end - 1] == '$') {
    if (end - 1 == 0) return CellRefResult::Invalid;
    --end;
  } else {
    flags |= 0x8000;
  }
  // The letters must reach the start of the text, which makes the column relative, or stop right
  // after one leading "$", which makes it absolute. Anything else before them is refused.
  size_t begin = end;
  while (begin > 0 && IsUpper(upper(begin - 1))) --begin;
  if (begin == 0)
    flags |= 0x4000;
  else if (!(begin == 1 && a[0] == '$'))
    return CellRefResult::Invalid;

  int col;
  if (end - begin == 1)
    col = upper(begin) - 'A';
  else if (end - begin == 2)
    col = (upper(begin) - 'A' + 1) * 26 + (upper(begin + 1) - 'A');
  else
    return CellRefResult::Invalid;
  // "IV" gives 9 * 26 + 21 = 255, the last column; "IW" gives 256 and is refused.
  if (col > 255) return CellRefResult::Invalid;

  ref.Row = static_cast<uint16_t>(row - 1);
  ref.ColField = static_cast<uint16_t>(flags | col);
  return CellRefResult::Ok;
}

// A whole column ("A", "$IV") or a whole row ("3", "$65536") as one end of an area.
struct LineRef {
  bool IsColumn = false;
  bool Absolute = false;
  int32_t Index = 0;  // 0-based
};

// Fills ref even when it returns false, so use ref only after true. A cell address such as "A1"
// returns false here, which is how an area of cells is told from one of whole lines.
bool ParseLineRef(std::string_view a, LineRef& ref) {
  ref.Absolute = !a.empty() && a[0] == '$';
  if (ref.Absolute) a.remove_prefix(1);
  // Five characters hold the largest row, 65536, and also keep the sums below small enough for 32
  // bits before the range is tested.
  if (a.empty() || a.size() > 5) return false;
  if (IsDigit(static_cast<unsigned char>(a[0]))) {
    int32_t row = 0;
    for (char c : a) {
      if (!IsDigit(static_cast<unsigned char>(c))) return false;
      row = row * 10 + (c - '0');
    }
    ref.IsColumn = false;
    ref.Index = row - 1;
    return row >= 1 && row <= 65536;
  }
  int32_t col = 0;
  for (char c : a) {
    const auto u = static_cast<unsigned char>(c);
    if (!IsAsciiLetter(u)) return false;
    // The mask 0xDF turns a lower case letter into upper case. The column counts from 1 here, so
    // "A" is 1 and "IV" is 9 * 26 + 22 = 256.
    col = col * 26 + ((u & 0xDF) - 'A' + 1);
  }
  ref.IsColumn = true;
  ref.Index = col - 1;
  return a.size() <= 2 && col <= 256;
}


}  // namespace

char LoadedDecimalSeparator() {
  static const char separator = platform::LocaleDecimalSeparator();
  return separator;
}

// Returns the 1-based position that OperatorEntry takes. A run of operator characters that is not
// in the table, such as "=>", throws. The text must not be empty, since the last entry has an
// empty text and would match.
int LookupOperator(std::string_view s) {
  for (int n = 1; n <= static_cast<int>(Operators.size()); ++n)
    if (platform::SameTextCI(OperatorEntry(n).Text, s)) return n;
  throw std::runtime_error("Unknown operator [" + std::string(s) + "]");
}

// Replays the tokens as a reader would, counting values instead of computing them: each token
// takes its operands and leaves one value. For 1+2 the depth goes 1, 2, 1. The stream is good if
// no token takes more than is there, no payload is cut off and exactly one value remains.
bool IsSingleExpression(const uint8_t* tokens, size_t size) {
  size_t depth = 0;  // operands on the evaluation stack
  size_t p = 0;
  while (p < size) {
    const uint8_t token = tokens[p++];
    size_t operands = 0, payload = 0;
    // Relies on the binary operators having consecutive token numbers from Add to Ne.
    if (token >= ptg::Add && token <= ptg::Ne) {
      operands = 2;
    } else if (token == ptg::Uplus || token == ptg::Uminus || token == ptg::Percent ||
               token == ptg::Paren) {
      operands = 1;
    } else if (token == ptg::FuncVarV) {
      if (p >= size) return false;
      // The first payload byte of a call is its argument count. A call without arguments takes
      // nothing and still leaves one value.
      operands = tokens[p] & 0x7F;
      payload = 3;
    } else if (token == ptg::Str) {
      if (p + 2 > size) return false;
      // Bit 0 of the option byte selects two bytes per character instead of one. ReadString writes
      // the two-byte form.
      payload = 2 + static_cast<size_t>(tokens[p]) * ((tokens[p + 1] & 1) ? 2 : 1);
    } else if (token == ptg::Int) {
      payload = 2;
    } else if (token == ptg::Bool) {
      payload = 1;
    } else if (token == ptg::Num || token == ptg::AreaR) {
      payload = 8;
    } else if (token == ptg::Area3dR) {
      payload = 10;
    } else if (token == ptg::RefV) {
      payload = 4;
    } else if (token == ptg::Ref3dV) {
      payload = 6;
    } else if (token != ptg::MissArg) {
      return false;
    }
    // Both tests must come before the arithmetic below, because the sizes are unsigned and would
    // wrap.
    if (payload > size - p || depth < operands) return false;
    p += payload;
    depth = depth - operands + 1;
  }
  return depth == 1;
}

// ---- operator stack ----

rkpaCompileOp* TkpaCompileOpStack::Push() {
  // Items are pooled: a new one is allocated only when the stack grows deeper than before. A
  // reused item keeps its old values, so the caller must set the fields it relies on.
  ++topIndex_;
  if (topIndex_ == PoolSize()) items_.push_back(std::make_unique<rkpaCompileOp>());
  return Item(topIndex_);
}

// Returns the new top, not the item removed. The removed item stays in the pool until a later Push
// reuses it. If it was the current function, the enclosing one becomes current again.
rkpaCompileOp* TkpaCompileOpStack::Pop() {
  if (topIndex_ >= 0) {
    if (!functions_.empty() && functions_.back() == topIndex_) functions_.pop_back();
    --topIndex_;
  }
  return Top();
}

// Only the top item is accepted, which keeps the indexes in functions_ in rising order; Pop
// depends on that when it compares the last one with the top.
void TkpaCompileOpStack::SetCurrentFunction(rkpaCompileOp* item) {
  if (item && topIndex_ >= 0 && Item(topIndex_) == item) functions_.push_back(topIndex_);
}

// Empties the stack but keeps the pooled items for the next formula; Clear also frees them.
void TkpaCompileOpStack::Reset() {
  topIndex_ = -1;
  functions_.clear();
}

void TkpaCompileOpStack::Clear() {
  items_.clear();
  Reset();
}

// ---- compiler ----

TkpaExcelFormulaCompiler::TkpaExcelFormulaCompiler() : DecimalSeparator(LoadedDecimalSeparator()) {}
TkpaExcelFormulaCompiler::~TkpaExcelFormulaCompiler() = default;

// Compile does not call this, so sheets registered by earlier formulas stay in ExtRefs until the
// owner clears it.
void TkpaExcelFormulaCompiler::Clear() {
  ExtRefs.Clear();
  OpStack.Clear();
}

// For blank text there is no block and the size is 0, which gives an empty vector.
std::vector<uint8_t> TkpaExcelFormulaCompiler::Compile(std::string_view text) {
  std::unique_ptr<uint8_t[]> tokens;
  int32_t size = 0;
  Compile(text, tokens, size);
  return std::vector<uint8_t>(tokens.get(), tokens.get() + size);
}

// Appends to the tokens the caller already holds. After a failure the tokens made so far are
// appended too and the exception goes on, so a caller that wants to drop them must remember the
// old size. The text is held as a view and must stay alive during the call.
void TkpaExcelFormulaCompiler::Compile(std::string_view text, std::unique_ptr<uint8_t[]>& tokens,
                                       int32_t& tokensSize) {
  // The tokens collect in out_ and join the caller's block once, also after a failure.
  auto append = [&] {
    if (out_.empty()) return;
    const size_t old = tokensSize > 0 ? static_cast<size_t>(tokensSize) : 0;
    auto block = std::make_unique<uint8_t[]>(old + out_.size());
    if (old > 0) std::memcpy(block.get(), tokens.get(), old);
    std::memcpy(block.get() + old, out_.data(), out_.size());
    tokens = std::move(block);
    tokensSize = static_cast<int32_t>(old + out_.size());
    out_.clear();
  };
  text_ = text;
  out_.clear();
  try {
    Scan();
  } catch (...) {
    append();
    throw;
  }
  append();
}

void TkpaExcelFormulaCompiler::Fail(std::string message) const {
  throw std::runtime_error(std::move(message));
}

// expect_ has four states: Operand (a value must come), Operator (a value has just ended),
// CallParen (a function name was read) and Argument (after the "(" or ";" of a call, where a value
// may be missing). A breach only sets malformed_, so a more specific error later in the text is
// reported first.
void TkpaExcelFormulaCompiler::Scan() {
  OpStack.Reset();
  expect_ = Expect::Operand;
  malformed_ = false;
  readToken_ = false;

  size_t i = 0;
  while (i < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[i]);
    if (IsIdentStart(c)) {
      ReadName(i);
    } else if (c == ';') {
      ReadSeparator();
      ++i;
    } else if (c == '%') {
      // Postfix: it needs an operand before it and leaves one.
      readToken_ = true;
      if (expect_ != Expect::Operator) malformed_ = true;
      PushOperator(opPercent);
      ++i;
    } else if (IsOperatorChar(c)) {
      ReadOperatorRun(i);
    } else if (c == '(') {
      readToken_ = true;
      if (expect_ == Expect::CallParen) {
        // Argument rather than Operand, so that a call may be closed at once, as in F(), while an
        // empty group "()" is malformed.
        expect_ = Expect::Argument;
      } else {
        if (expect_ == Expect::Operator) malformed_ = true;
        expect_ = Expect::Operand;
      }
      PushOperator(opOpenParen);
      ++i;
    } else if (c == ')') {
      readToken_ = true;
      // An empty argument may stand before it; an empty group or a dangling operator not.
      if (expect_ == Expect::Operand) malformed_ = true;
      expect_ = Expect::Operator;
      PushOperator(opCloseParen);
      ++i;
    } else if (c == '"') {
      ReadString(i);
    } else if (IsDigit(c) && IsWholeRows(i)) {
      // Tested before numbers, because ReadNumber would stop at the ":" of "3:5", and no branch
      // here accepts a ":" on its own.
      ReadName(i);
    } else if (IsDigit(c) || c == '.' || c == static_cast<unsigned char>(DecimalSeparator)) {
      ReadNumber(i);
    } else if (IsBlank(c)) {
      ++i;
    } else {
      Fail("Invalid symbol [" + CharAt(text_, i) + "]");
    }
  }

  while (rkpaCompileOp* top = OpStack.Top()) {
    // An open parenthesis still on the stack was not closed.
    if (top->Op->Priority == 0) Fail("Invalid brackets");
    EmitOperator(*top);
    OpStack.Pop();
  }
  if (!readToken_) return;  // only blanks: no tokens
  // Operands side by side, an operator without an operand, an argument that borrows from
  // its neighbour: token streams that readers refuse.
  if (malformed_ || expect_ != Expect::Operator || !IsSingleExpression(out_.data(), out_.size()))
    Fail("Invalid formula [" + std::string(text_) + "]");
}

// Marks the innermost function on the stack as having something in its current argument.
// ReadSeparator and PushOperator use the mark to tell an empty argument from a filled one.
void TkpaExcelFormulaCompiler::SetHasOperand() {
  if (rkpaCompileOp* f = OpStack.CurrentFunction()) f->HasOperand = true;
}

void TkpaExcelFormulaCompiler::ReadOperand() {
  readToken_ = true;
  if (expect_ == Expect::Operator || expect_ == Expect::CallParen) malformed_ = true;
  expect_ = Expect::Operator;
}

void TkpaExcelFormulaCompiler::ReadBinaryOperator() {
  readToken_ = true;
  if (expect_ != Expect::Operator) malformed_ = true;
  expect_ = Expect::Operand;
}

void TkpaExcelFormulaCompiler::ReadSign() {
  readToken_ = true;
  if (expect_ == Expect::Operator || expect_ == Expect::CallParen) malformed_ = true;
  expect_ = Expect::Operand;
}

// Digits, ":" and digits at i (each with an optional "$"): whole rows such as "3:3".
bool TkpaExcelFormulaCompiler::IsWholeRows(size_t i) const {
  auto digits = [&](size_t& k) {
    if (k < text_.size() && text_[k] == '$') ++k;
    const size_t from = k;
    while (k < text_.size() && IsDigit(static_cast<unsigned char>(text_[k]))) ++k;
    return k > from;
  };
  size_t k = i;
  if (!digits(k) || k >= text_.size() || text_[k] != ':') return false;
  ++k;
  // The second row number must end the name: "3:5" passes, "3:5A" does not.
  return digits(k) && (k == text_.size() || !IsIdentChar(static_cast<unsigned char>(text_[k])));
}

// A name or reference: a function name when "(" follows, else TRUE, FALSE or a cell or area
// reference. A quoted sheet name ('Sales 2024'!A1) may hold any character, '' for a quote.
void TkpaExcelFormulaCompiler::ReadName(size_t& i) {
  // Done before the function is pushed, so that in G(F(1)) the call of F counts as an operand of
  // G.
  SetHasOperand();
  size_t end = i;
  if (text_[i] == '\'') {
    for (end = i + 1; end < text_.size(); ++end) {
      if (text_[end] != '\'') continue;
      if (end + 1 < text_.size() && text_[end + 1] == '\'') {
        ++end;
        continue;
      }
      ++end;
      break;
    }
  }
  while (end < text_.size() && IsIdentChar(static_cast<unsigned char>(text_[end]))) ++end;
  // Blanks may stand between a function name and its "(". This test comes before TRUE and FALSE,
  // so "TRUE(" starts a call and not a constant.
  size_t j = end;
  while (j < text_.size() && IsBlank(static_cast<unsigned char>(text_[j]))) ++j;
  const std::string_view w = text_.substr(i, end - i);  // identifier characters hold no blank
  if (j < text_.size() && text_[j] == '(') {
    readToken_ = true;
    if (expect_ == Expect::Operator || expect_ == Expect::CallParen) malformed_ = true;
    expect_ = Expect::CallParen;
    rkpaCompileOp* function = PushOperator(opFunction);
    OpStack.SetCurrentFunction(function);
    // The number must be set here, since PushOperator leaves that field of the pooled item as it
    // was.
    function->FuncNumber = LookupFunction(w);
  } else if (platform::SameTextCI(w, "TRUE") || platform::SameTextCI(w, "FALSE")) {
    ReadOperand();
    const uint8_t value = platform::SameTextCI(w, "TRUE") ? 1 : 0;
    EmitToken(ptg::Bool, &value, 1);
  } else {
    ReadOperand();
    ParseReference(w);
  }
  i = j;
}

void TkpaExcelFormulaCompiler::ReadSeparator() {
  readToken_ = true;
  if (!OpStack.CurrentFunction()) Fail("Parameter without function");
  // Emits the operators still waiting, which completes the argument before the ";". A finished
  // call stays on the stack until now, so in "F(1);2" the loop emits F, finds the stack empty and
  // fails.
  for (;;) {
    rkpaCompileOp* top = OpStack.Top();
    if (!top) Fail("Parameter without function");
    if (top->Op->Priority == 0) break;
    EmitOperator(*top);
    OpStack.Pop();
  }
  // The parenthesis must open the call itself: a ";" inside a plain group would make an
  // argument of the group's tail.
  rkpaCompileOp* function = OpStack.CurrentFunction();
  // In F((1;2)) the item below the top parenthesis is another parenthesis and not F, so the
  // separator is refused.
  const int32_t below = OpStack.TopIndex() - 1;
  if (!function || below < 0 || OpStack.Item(below) != function) Fail("Parameter without function");

  if (expect_ == Expect::Operand) malformed_ = true;
  expect_ = Expect::Argument;
  // An empty argument needs a token of its own, because the call takes as many values as it
  // counts: F(;1) has two arguments, the first a MissArg.
  if (!function->HasOperand) EmitToken(ptg::MissArg);
  function->HasOperand = false;
  AddArgument(*function);
}

void TkpaExcelFormulaCompiler::AddArgument(rkpaCompileOp& function) {
  if (function.ArgCount >= kMaxFunctionArgs)
    Fail("Too many parameters [" + std::string(FunctionName(function.FuncNumber)) + "]");
  ++function.ArgCount;
}

// A run of operator characters. A trailing "+" or "-" after a binary operator is a sign; a
// lone "+" or "-" is a sign where no operand can end before it.
void TkpaExcelFormulaCompiler::ReadOperatorRun(size_t& i) {
  size_t j = i;
  while (j < text_.size() && IsOperatorChar(static_cast<unsigned char>(text_[j]))) ++j;
  const std::string_view run = text_.substr(i, j - i);
  const auto last = static_cast<unsigned char>(run.back());
  const int sign = last == '+' ? opPlusSign : opMinusSign;
  // "2*-3" gives the run "*-", read as a multiplication and a sign. "2--3" becomes a subtraction
  // and a sign in the same way.
  if (run.size() > 1 && IsSign(last)) {
    ReadBinaryOperator();
    PushOperator(LookupOperator(run.substr(0, run.size() - 1)));
    ReadSign();
    PushOperator(sign);
  } else if (run.size() == 1 && IsSign(last) && IsSignPosition(i)) {
    ReadSign();
    PushOperator(sign);
  } else {
    ReadBinaryOperator();
    PushOperator(LookupOperator(run));
  }
  i = j;
}

// Nothing but blanks, "(", ";" or an operator other than the postfix "%" before position i.
bool TkpaExcelFormulaCompiler::IsSignPosition(size_t i) const {
  while (i > 0 && IsBlank(static_cast<unsigned char>(text_[i - 1]))) --i;
  if (i == 0) return true;
  const auto c = static_cast<unsigned char>(text_[i - 1]);
  // After "%" a value has ended, so in "5%-2" the minus subtracts; after the "*" in "2* -3" it is
  // a sign.
  return c == '(' || c == ';' || (IsOperatorChar(c) && c != '%');
}

// PtgStr: count (8 bits), option byte 0x01, the UTF-16LE code units.
void TkpaExcelFormulaCompiler::ReadString(size_t& i) {
  SetHasOperand();
  ReadOperand();
  const size_t close = text_.find('"', i + 1);
  if (close == std::string_view::npos) Fail("Invalid string");
  const std::u16string units = platform::ToUtf16(text_.substr(i + 1, close - i - 1));
  if (units.size() > static_cast<size_t>(kMaxStringUnits)) Fail("Invalid string");
  bytes::TLeBuffer payload;  // scratch of this string
  payload.put8(static_cast<uint8_t>(units.size()));
  payload.put8(0x01);
  payload.putUtf16(units);
  EmitToken(ptg::Str, payload.data(), payload.size());
  i = close + 1;
}

// PtgInt for a plain integer up to 65535, else PtgNum.
void TkpaExcelFormulaCompiler::ReadNumber(size_t& i) {
  SetHasOperand();
  ReadOperand();
  const auto sep = static_cast<unsigned char>(DecimalSeparator);
  size_t j = i;
  while (j < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[j]);
    if (!IsDigit(c) && c != '.' && c != sep) break;
    ++j;
  }
  // An exponent: "e" or "E", a sign or none, digits.
  size_t exponent = j;
  if (j < text_.size() && (text_[j] == 'e' || text_[j] == 'E')) {
    size_t k = j + 1;
    if (k < text_.size() && IsSign(static_cast<unsigned char>(text_[k]))) ++k;
    const size_t digits = k;
    while (k < text_.size() && IsDigit(static_cast<unsigned char>(text_[k]))) ++k;
    if (k > digits) j = k;
  }
  const std::string_view run = text_.substr(i, j - i);
  const std::string_view mantissa = text_.substr(i, exponent - i);
  i = j;

  // Digits with at most one decimal separator, at least one digit.
  std::string normal;
  bool separatorSeen = false, digitSeen = false, integerPartZero = true;
  for (unsigned char c : mantissa) {
    if (IsDigit(c)) {
      digitSeen = true;
      if (!separatorSeen && c != '0') integerPartZero = false;
      normal.push_back(static_cast<char>(c));
    } else if (c == sep && !separatorSeen) {
      separatorSeen = true;
      normal.push_back('.');
    } else {
      Fail("Invalid number [" + std::string(run) + "]");
    }
  }
  if (!digitSeen) Fail("Invalid number [" + std::string(run) + "]");
  if (run.size() > mantissa.size()) {
    normal += 'e';
    normal += run.substr(mantissa.size() + 1);
  }

  if (!separatorSeen && run.size() == mantissa.size()) {
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec == std::errc() && end == normal.data() + normal.size() && value <= 65535) {
      const bytes::TLe16 payload(static_cast<uint16_t>(value));
      EmitToken(ptg::Int, &payload, sizeof payload);
      return;
    }
  }
  double value = 0;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (ec == std::errc::result_out_of_range && integerPartZero)
    value = 0;  // below the smallest double
  else if (ec != std::errc() || end != normal.data() + normal.size())
    Fail("Invalid number [" + std::string(run) + "]");
  const bytes::TLeDouble payload(value);
  EmitToken(ptg::Num, &payload, sizeof payload);
}

// W is a trimmed name that no "(" follows.
void TkpaExcelFormulaCompiler::ParseReference(std::string_view w) {
  // Every message names the whole of W.
  auto cellError = [&] { Fail("Invalid cell reference [" + std::string(w) + "]"); };
  auto rangeError = [&] { Fail("Invalid range reference [" + std::string(w) + "]"); };
  // One corner of an area; an overflowing row number reads as a bad cell reference.
  auto corner = [&](std::string_view address, CellRef& ref) {
    const CellRefResult result = ParseCellRef(address, ref);
    if (result == CellRefResult::RowOverflow) cellError();
    if (result == CellRefResult::Invalid) rangeError();
  };
  auto cell = [&](std::string_view address, CellRef& ref) {
    if (ParseCellRef(address, ref) != CellRefResult::Ok) cellError();
  };
  bytes::TLeBuffer payload;
  auto putArea = [&](const CellRef& a, const CellRef& b) {
    payload.put16(a.Row);
    payload.put16(b.Row);
    payload.put16(a.ColField);
    payload.put16(b.ColField);
  };
  // An area: two cells, or two whole columns ("A:C") or rows ("3:5"), which the file holds
  // as the cells from the first row or column to the last, their row or column absolute.
  auto area = [&](std::string_view text, size_t colon) {
    const std::string_view first = text.substr(0, colon), second = text.substr(colon + 1);
    CellRef a, b;
    LineRef la, lb;
    if (ParseLineRef(first, la) && ParseLineRef(second, lb) && la.IsColumn == lb.IsColumn) {
      auto end = [](const LineRef& l, bool last) {
        CellRef r;
        if (l.IsColumn) {
          r.Row = last ? 65535 : 0;
          r.ColField = static_cast<uint16_t>((l.Absolute ? 0 : 0x4000) | l.Index);
        } else {
          r.Row = static_cast<uint16_t>(l.Index);
          r.ColField = static_cast<uint16_t>((l.Absolute ? 0 : 0x8000) | (last ? 255 : 0));
        }
        return r;
      };
      a = end(la, false);
      b = end(lb, true);
    } else {
      corner(first, a);
      corner(second, b);
    }
    putArea(a, b);
  };

  const size_t bang = w.find('!');
  if (bang == std::string_view::npos) {
    CellRef a;
    if (const size_t colon = w.find(':'); colon != std::string_view::npos) {
      area(w, colon);
      EmitToken(ptg::AreaR, payload.data(), payload.size());
    } else {
      cell(w, a);
      payload.put16(a.Row);
      payload.put16(a.ColField);
      EmitToken(ptg::RefV, payload.data(), payload.size());
    }
    return;
  }

  std::string quoted;  // a quoted sheet part, its '' read as '
  std::string_view sheetPart, cellPart;
  if (w.front() == '\'') {
    size_t k = 1;
    for (; k + 1 < w.size(); ++k) {
      if (w[k] != '\'') {
        quoted += w[k];
      } else if (w[k + 1] == '\'') {
        quoted += '\'';
        ++k;
      } else {
        break;
      }
    }
    if (k + 1 >= w.size() || w[k] != '\'' || w[k + 1] != '!') rangeError();
    sheetPart = quoted;
    cellPart = w.substr(k + 2);
  } else {
    sheetPart = w.substr(0, bang);
    cellPart = w.substr(bang + 1);
  }
  sheetPart = platform::TrimBlanksAndControls(sheetPart);
  cellPart = platform::TrimBlanksAndControls(cellPart);
  if (sheetPart.empty()) rangeError();

  std::string_view workbook, sheet = sheetPart;
  if (sheetPart.front() == '[') {
    const size_t close = sheetPart.find(']', 1);
    if (close == std::string_view::npos) rangeError();
    workbook = sheetPart.substr(1, close - 1);
    sheet = sheetPart.substr(close + 1);
  }

  CellRef a;
  if (const size_t colon = cellPart.find(':'); colon != std::string_view::npos) {
    area(cellPart, colon);
    bytes::TLeBuffer area3d;  // the sheet before the corners
    area3d.put16(static_cast<uint16_t>(RegisterSheet(workbook, sheet, w)));
    area3d.putBytes(payload.data(), payload.size());
    EmitToken(ptg::Area3dR, area3d.data(), area3d.size());
  } else {
    cell(cellPart, a);
    payload.put16(static_cast<uint16_t>(RegisterSheet(workbook, sheet, w)));
    payload.put16(a.Row);
    payload.put16(a.ColField);
    EmitToken(ptg::Ref3dV, payload.data(), payload.size());
  }
}

// The EXTERNSHEET position of the sheet; it must fit the 16-bit fields of the file.
int32_t TkpaExcelFormulaCompiler::RegisterSheet(std::string_view workbook, std::string_view sheet,
                                                std::string_view w) {
  const int32_t index = ExtRefs.AddSheet(workbook, sheet);
  if (index >= kMaxExternSheets) Fail("Too many sheet references [" + std::string(w) + "]");
  return index;
}

// Puts an operator on the stack after emitting those that must run before it. Returns the new
// item, or null for a closing parenthesis, which is not pushed.
rkpaCompileOp* TkpaExcelFormulaCompiler::PushOperator(int n) {
  const rkpaOperatorInfo& op = OperatorEntry(n);
  const int32_t priority = op.Priority;
  if (priority != 0) {
    // Equal priorities are emitted too, which makes operators group from the left: 8-3-2 is
    // (8-3)-2. In 1+2*3 the "+" (4) is below the "*" (5) and stays, so the addition is emitted
    // last. An open parenthesis has priority 0 and stops the loop.
    while (rkpaCompileOp* top = OpStack.Top()) {
      if (top->Op->Priority < priority) break;
      EmitOperator(*top);
      OpStack.Pop();
    }
  }
  if (priority != 1) {
    rkpaCompileOp* item = OpStack.Push();
    item->Op = &op;
    item->ArgCount = 0;
    item->HasOperand = false;
    return item;
  }

  // A closing parenthesis: it ends a call's argument list or a group.
  if (OpStack.Count() == 0) Fail("Invalid brackets");
  // The loop above stopped at the matching "(", so this removes it and returns the item below. If
  // that is a function, the parenthesis belonged to its call. The function itself stays on the
  // stack until a later operator, separator or the end emits it.
  rkpaCompileOp* t = OpStack.Pop();
  if (t && t->Op->Priority == kFunctionPriority) {
    // The last argument has no ";" after it and is counted here. F() adds none, F(1) gives one,
    // and F(1;) gives two, the second a MissArg.
    if (t->HasOperand) {
      AddArgument(*t);
    } else if (t->ArgCount > 0) {  // a separator was seen: the last argument is empty
      EmitToken(ptg::MissArg);
      AddArgument(*t);
    }
  } else {
    // A group keeps its parentheses as a token, which takes one value and leaves one.
    EmitToken(ptg::Paren);
  }
  return nullptr;
}

void TkpaExcelFormulaCompiler::EmitOperator(const rkpaCompileOp& item) {
  if (item.Op->Token != kFunctionToken) {
    EmitToken(item.Op->Token);
    return;
  }
  const struct {
    uint8_t argCount;
    bytes::TLe16 function;
  } payload{static_cast<uint8_t>(item.ArgCount & 0xFF), static_cast<uint16_t>(item.FuncNumber)};
  static_assert(sizeof payload == 3);
  EmitToken(ptg::FuncVarV, &payload, sizeof payload);
}

void TkpaExcelFormulaCompiler::EmitToken(uint8_t token, const void* payload, size_t size) {
  // Checked before anything is added, so out_ stays within the 16-bit size field even when this
  // fails.
  if (out_.size() + 1 + size > kMaxTokenBytes)
    Fail("Formula too long [" + std::string(text_) + "]");
  out_.push_back(token);
  const auto* p = static_cast<const uint8_t*>(payload);
  if (size > 0) out_.insert(out_.end(), p, p + size);
}

// Compiles with a fresh compiler, so the result does not depend on sheets registered by other
// formulas. Each byte becomes two lower case digits with a blank between bytes; blank text gives
// an empty string, and a bad formula throws as in Compile.
std::string FormulaTokensHex(std::string_view text) {
  TkpaExcelFormulaCompiler compiler;
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : compiler.Compile(text)) {
    if (!hex.empty()) hex.push_back(' ');
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

}  // namespace sheetout
