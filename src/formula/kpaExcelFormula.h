// The formula compiler: formula text to BIFF8 formula tokens (postfix order), by one
// left-to-right scan with an operator stack.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/kpaExtRefs.h"

namespace sheetout {

// One entry of the operator table, numbered 1 to 18.
struct rkpaOperatorInfo {
  std::string_view Text;  // at most 3 characters; empty for the function entry
  int32_t Priority;       // higher binds tighter
  uint8_t Token;          // 0 for the parentheses (never written), 255 for a function call
};

enum : int {
  opOpenParen = 1, opCloseParen = 2, opGe = 3, opLe = 4, opNe = 5, opEq = 6, opGt = 7, opLt = 8,
  opConcat = 9, opAdd = 10, opSub = 11, opMul = 12, opDiv = 13, opPower = 14, opPercent = 15,
  opPlusSign = 16, opMinusSign = 17, opFunction = 18,
};

extern const std::array<rkpaOperatorInfo, 18> Operators;  // Operators[n - 1] is entry n
inline const rkpaOperatorInfo& OperatorEntry(int n) { return Operators[static_cast<size_t>(n - 1)]; }

// The first entry whose text matches s (ignoring case); throws "Unknown operator [s]".
// "+" and "-" resolve to the binary entries.
int LookupOperator(std::string_view s);

// Token bytes of BIFF8 formulas as the compiler writes them.
namespace ptg {
enum : uint8_t {
  Add = 0x03, Sub = 0x04, Mul = 0x05, Div = 0x06, Power = 0x07, Concat = 0x08, Lt = 0x09,
  Le = 0x0A, Eq = 0x0B, Ge = 0x0C, Gt = 0x0D, Ne = 0x0E, Uplus = 0x12, Uminus = 0x13,
  Percent = 0x14, Paren = 0x15, MissArg = 0x16, Str = 0x17, Bool = 0x1D, Int = 0x1E, Num = 0x1F,
  AreaR = 0x25, Area3dR = 0x3B, FuncVarV = 0x42, RefV = 0x44, Ref3dV = 0x5A,
};
}  // namespace ptg

// Limits of the file format that the compiler enforces.
constexpr int32_t kMaxStringUnits = 255;      // one-byte count of PtgStr
constexpr int32_t kMaxFunctionArgs = 127;     // seven bits of PtgFuncVar
constexpr int32_t kMaxExternSheets = 65535;   // 16-bit count of EXTERNSHEET

// Whether a token stream is one complete expression: every token finds its operands and
// exactly one operand is left. False also for a stream that does not parse.
bool IsSingleExpression(const uint8_t* tokens, size_t size);

// The locale's decimal separator as read once when the library was loaded.
char LoadedDecimalSeparator();

// One item of the operator stack.
struct rkpaCompileOp {
  const rkpaOperatorInfo* Op = nullptr;
  uint16_t FuncNumber = 0;  // function items only
  int32_t ArgCount = 0;     // function items only: arguments closed so far
  bool HasOperand = false;  // an operand since "(" or the last ";"
};

// The operator stack. Its records are pooled: Push reuses a record left from an earlier
// use, so a whole workbook allocates only up to its deepest nesting.
class TkpaCompileOpStack {
 public:
  rkpaCompileOp* Push();  // the caller fills the returned record
  rkpaCompileOp* Pop();   // the new top, or null
  rkpaCompileOp* Top() const { return topIndex_ >= 0 ? Item(topIndex_) : nullptr; }
  void Reset();  // empty; pooled records stay
  void Clear();  // empty; pooled records freed

  int32_t Count() const { return topIndex_ + 1; }
  int32_t TopIndex() const { return topIndex_; }
  int32_t PoolSize() const { return static_cast<int32_t>(items_.size()); }
  rkpaCompileOp* Item(int32_t i) const { return items_[static_cast<size_t>(i)].get(); }
  // The topmost function item, or null.
  rkpaCompileOp* CurrentFunction() const {
    return functions_.empty() ? nullptr : Item(functions_.back());
  }
  // Makes the item just pushed, a function item, the current function.
  void SetCurrentFunction(rkpaCompileOp* item);

 private:
  std::vector<std::unique_ptr<rkpaCompileOp>> items_;
  int32_t topIndex_ = -1;
  // Stack positions of the function items, bottom first: Pop finds the next current
  // function without scanning the stack.
  std::vector<int32_t> functions_;
};

class TkpaExcelFormulaCompiler {
 public:
  TkpaExcelFormulaCompiler();
  ~TkpaExcelFormulaCompiler();
  TkpaExcelFormulaCompiler(const TkpaExcelFormulaCompiler&) = delete;
  TkpaExcelFormulaCompiler& operator=(const TkpaExcelFormulaCompiler&) = delete;

  // Every sheet-qualified reference of every Compile since the last Clear.
  TkpaExtRefs ExtRefs;
  TkpaCompileOpStack OpStack;
  // Decimal separator of formula numbers; "." is read into a number in every case.
  char DecimalSeparator;

  // Compiles one formula text (without a leading "=") and appends its tokens to the
  // caller's block, which then holds exactly tokensSize bytes. A text of blanks appends
  // nothing. Throws std::runtime_error with the message on failure; the tokens appended
  // before the failure stay in the block.
  void Compile(std::string_view text, std::unique_ptr<uint8_t[]>& tokens, int32_t& tokensSize);
  // The token bytes of one formula text.
  std::vector<uint8_t> Compile(std::string_view text);

  // Empties the external-reference lists and frees the stack's records.
  void Clear();

 private:
  // Where the scan stands in the grammar; a token out of place makes the text malformed.
  enum class Expect { Operand, Argument, Operator, CallParen };

  void Scan();
  void ReadName(size_t& i);
  bool IsWholeRows(size_t i) const;
  void ReadSeparator();
  void ReadOperatorRun(size_t& i);
  void ReadString(size_t& i);
  void ReadNumber(size_t& i);
  void ReadOperand();
  void ReadBinaryOperator();
  void ReadSign();
  bool IsSignPosition(size_t i) const;
  void ParseReference(std::string_view w);
  int32_t RegisterSheet(std::string_view workbook, std::string_view sheet, std::string_view w);

  rkpaCompileOp* PushOperator(int n);
  void EmitOperator(const rkpaCompileOp& item);
  void EmitToken(uint8_t token, const void* payload = nullptr, size_t size = 0);
  void AddArgument(rkpaCompileOp& function);
  void SetHasOperand();
  [[noreturn]] void Fail(std::string message) const;

  // State of the Compile call under way.
  std::string_view text_;
  std::vector<uint8_t> out_;
  Expect expect_ = Expect::Operand;
  bool malformed_ = false;
  bool readToken_ = false;
};

// The token bytes of a formula as lower-case hex pairs separated by blanks; throws the
// compiler's error for a text that does not compile.
std::string FormulaTokensHex(std::string_view text);

}  // namespace sheetout
