// The fast paths for groups and chains nested past the nesting cap: what
// CapNestingDepth would make of them, done before the passes that would
// bracket every operand inside.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ParseRows.h"

namespace {

// A token nested at least kMaxNestingDepth deep, as CapNestingDepth leaves
// it: brackets and operators stay text.
void KeepDeepAsText(QVMToken& token) {
  if (token.kind == TK_OPEN || token.kind == TK_CLOSE || NestsOperands(token.kind))
    KeepAsText(token);
}

// A number the implicit powers pass would raise after a token of this kind.
bool RaisesNumberAfter(TokenKind kind) {
  return kind == TK_VARIABLE || kind == TK_CLOSE || kind == TK_GREEK || kind == TK_UNIT ||
         kind == TK_FUNCTION;
}

// A minus the pass merging signs could merge, or a number it could raise,
// at `token` after `before`.
bool MayBeMergedOrRaised(TokenKind before, const QVMToken& token, bool signs, bool powers) {
  if (token.kind != TK_NUMBER) return false;
  return (signs && before == TK_SUBTRACT) || (powers && RaisesNumberAfter(before));
}

// The contents of the closed groups whose opening bracket stands at depth
// kMaxNestingDepth - 1 (a typed bracket any deeper is text already); none
// when one holds a token the sign or power pass could act on.
std::vector<TokenSpan> DeepGroups(const TokenRow& row, bool signs, bool powers) {
  std::vector<TokenSpan> groups;
  int depth = 0;
  int i = 0;
  int first = 0;
  TokenKind before = TK_ERROR;
  for (const QVMToken* token : row) {
    if (token->kind == TK_OPEN && depth == kMaxNestingDepth - 1) first = i + 1;
    if (token->kind == TK_CLOSE && depth == kMaxNestingDepth && first < i)
      groups.push_back({first, i - 1});
    if (depth >= kMaxNestingDepth && MayBeMergedOrRaised(before, *token, signs, powers)) return {};
    depth = DepthAfter(depth, token->kind);
    before = token->kind;
    ++i;
  }
  return groups;
}

}  // namespace

// One rebuild: a line nested that deep ("1/(1/(1/(...") would otherwise
// add brackets to every operand inside, all dropped again.
void KeepDeepGroupsAsText(TokenRow& row, QVMTokenFactory& factory, bool signs, bool powers) {
  const std::vector<TokenSpan> groups = DeepGroups(row, signs, powers);
  if (groups.empty()) return;
  std::vector<QVMToken*> out;
  out.reserve(static_cast<size_t>(row.GetSize()));
  size_t g = 0;
  int i = 0;
  for (QVMToken* token : row) {
    while (g < groups.size() && groups[g].last < i) ++g;
    if (g < groups.size() && groups[g].first <= i) {
      KeepDeepAsText(*token);
      if (token->kind == TK_RAW && token->text.IsEmpty()) {
        factory.Recycle(token);
        ++i;
        continue;
      }
    }
    out.push_back(token);
    ++i;
  }
  row.Assign(out);
}

namespace {

// What the runs of both a script and a denominator take: letters, numbers
// and units.
bool IsPlainOperand(const QVMToken& token) {
  switch (token.kind) {
    case TK_NUMBER: return IsNumeral(token);
    case TK_VARIABLE:
    case TK_GREEK:
    case TK_UNIT: return true;
    default: return false;
  }
}

// The first index of the plain operands ending at `last` (last + 1 when none).
int PlainRunStart(const TokenRow& row, int last) {
  int k = last;
  while (k >= 0 && IsPlainOperand(*row.GetAt(k))) --k;
  return k + 1;
}

// Where the piece "x^a/" whose last "/" stands at `divide` starts, or -1;
// its base and exponent may be empty ("^/"), and more "/" may follow the
// first ("^//": each nests the rest a level deeper still).
int PowerFractionStart(const TokenRow& row, int divide) {
  if (row.KindAt(divide) != TK_DIVIDE) return -1;
  while (row.KindAt(divide - 1) == TK_DIVIDE) --divide;
  const int power = PlainRunStart(row, divide - 1) - 1;
  if (row.KindAt(power) != TK_POWER) return -1;
  return PlainRunStart(row, power - 1);
}

// Where what follows the chain's last "/" at the row's end starts: letters,
// numbers and units, perhaps raised to a power of them ("/x", "/x^a", "/^").
int TailStart(const TokenRow& row) {
  const int last = PlainRunStart(row, row.GetSize() - 1);
  return row.KindAt(last - 1) == TK_POWER ? PlainRunStart(row, last - 2) : last;
}

// The pieces of "/root/root/..." at the row's end.
int RootFractionPieces(const TokenRow& row) {
  int pieces = 0;
  for (int at = row.GetSize() - 2; row.KindAt(at) == TK_DIVIDE && row.KindAt(at + 1) == TK_ROOT;
       at -= 2)
    ++pieces;
  return pieces;
}

// Piece n of the chain (from 0) starts at least 2n levels deep.
constexpr size_t kFirstDeepPiece = (kMaxNestingDepth + 1) / 2;

// The chain's `marks` from `first` to the row's end made text inside one
// invisible pair, when the brackets before the chain (at `chain`) are
// balanced: nothing before it then nests it less deep.
void KeepChainTailAsText(TokenRow& row, int chain, int first, uint64_t marks,
                         QVMTokenFactory& factory) {
  int depth = 0;
  for (int i = 0; i < chain; ++i) depth = DepthAfter(depth, row.KindAt(i));
  if (depth != 0) return;
  for (int i = first; i < row.GetSize(); ++i) {
    QVMToken& token = *row.GetAt(i);
    if ((KindBit(token.kind) & marks) != 0) KeepAsText(token);
  }
  row.Append(NewBracket(factory, TK_CLOSE));
  InsertBracket(row, first, TK_OPEN, factory);
}

}  // namespace

void KeepDeepPowerFractionsAsText(TokenRow& row, QVMTokenFactory& factory) {
  std::vector<int> starts;  // of the pieces, right to left
  for (int start = PowerFractionStart(row, TailStart(row) - 1); start >= 0;
       start = PowerFractionStart(row, start - 1))
    starts.push_back(start);
  if (starts.size() <= kFirstDeepPiece) return;
  KeepChainTailAsText(row, starts.back(), starts[starts.size() - 1 - kFirstDeepPiece],
                      KindBit(TK_POWER) | KindBit(TK_DIVIDE), factory);
}

void KeepDeepRootFractionsAsText(TokenRow& row, QVMTokenFactory& factory) {
  const int pieces = RootFractionPieces(row);
  if (pieces <= static_cast<int>(kFirstDeepPiece)) return;
  const int start = row.GetSize() - 2 * pieces;
  KeepChainTailAsText(row, start, start + 2 * static_cast<int>(kFirstDeepPiece),
                      KindBit(TK_DIVIDE) | KindBit(TK_ROOT), factory);
}
