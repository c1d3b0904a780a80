// Row operations shared by the parse passes.
#include "engine/ParseRows.h"

#include <algorithm>
#include <string_view>
#include <vector>

bool NestsOperands(TokenKind kind) {
  switch (kind) {
    case TK_POWER:
    case TK_SUBSCRIPT:
    case TK_SQRT:
    case TK_ROOT:
    case TK_ARC:
    case TK_LONGDIV:
    case TK_COMBINATION:
    case TK_PERMUTATION:
    case TK_SEPARATOR:
    case TK_DIVIDE: return true;
    default: return false;
  }
}

void KeepAsText(QVMToken& token) {
  if (!token.SecondText().IsEmpty()) token.text = token.SecondText();
  token.Set(TK_RAW, token.text, kMarkNone, CString());
}

int DepthAfter(int depth, TokenKind kind) {
  if (kind == TK_OPEN) return depth + 1;
  if (kind == TK_CLOSE && depth > 0) return depth - 1;
  return depth;
}

bool IsCapitalLetter(const QVMToken& token) {
  if (token.kind != TK_VARIABLE || token.text.GetLength() != 1) return false;
  const char c = token.text.GetAt(0);
  return c >= 'A' && c <= 'Z';
}

bool IsUnitVectorLetter(const QVMToken& token) {
  return token.kind == TK_VARIABLE && (token.text == "i" || token.text == "j" || token.text == "k");
}

namespace {

uint64_t LetterFacts(const QVMToken& token) {
  if (token.kind != TK_VARIABLE || token.text.GetLength() != 1) return 0;
  switch (token.text.GetAt(0)) {
    case 'C':
    case 'P': return kCombinationLetter;
    case 'i':
    case 'j':
    case 'k': return kUnitLetter;
    default: return 0;
  }
}

// The kind of one token and the facts about its letter, without its rows.
uint64_t OwnKinds(const QVMToken& token) { return KindBit(token.kind) | LetterFacts(token); }

uint64_t KindsBelow(const QVMToken& token) {
  uint64_t kinds = 0;
  if (!token.row1.IsEmpty()) kinds |= KindsInTree(token.row1);
  if (!token.row2.IsEmpty()) kinds |= KindsInTree(token.row2);
  return kinds;
}

}  // namespace

// One walk with a stack of the opening brackets still open: a closing
// bracket goes the way its opening one went. The same walk finds the
// kinds of what stays, for the later passes, and the tokens that stay
// from the first one dropped on (on a long line the flat row is far larger
// than the processor's caches: one walk of its tokens, not three).
uint64_t CapNestingDepth(TokenRow& row, QVMTokenFactory& factory) {
  std::vector<bool> open;  // whether each bracket still open was kept
  int depth = 0;           // kept brackets open here
  uint64_t kinds = 0;
  bool capitalBefore = false;  // the last token that stays is a capital letter
  std::vector<QVMToken*> stay;  // from the first dropped token on
  std::vector<QVMToken*> dropped;
  QVMToken* const* const first = row.begin();
  for (QVMToken* const* at = first; at != row.end(); ++at) {
    QVMToken* token = *at;
    if (token->kind == TK_OPEN) {
      open.push_back(depth < kMaxNestingDepth);
      if (open.back()) ++depth;
      else KeepAsText(*token);
    } else if (token->kind == TK_CLOSE) {
      if (!open.empty()) {
        if (open.back()) --depth;
        else KeepAsText(*token);
        open.pop_back();
      }
    } else if (depth >= kMaxNestingDepth && NestsOperands(token->kind)) {
      KeepAsText(*token);
    }
    if (token->kind == TK_RAW && token->text.IsEmpty()) {
      if (dropped.empty()) stay.assign(first, at);
      dropped.push_back(token);
      continue;
    }
    if (!dropped.empty()) stay.push_back(token);
    kinds |= OwnKinds(*token) | KindsBelow(*token);
    const bool capital = IsCapitalLetter(*token);
    if (capital && capitalBefore) kinds |= kCapitalPair;
    capitalBefore = capital;
  }
  if (dropped.empty()) return kinds;
  // One rebuild rather than a removal per bracket: chains drop thousands.
  row.Assign(stay);
  for (QVMToken* token : dropped) factory.Recycle(token);
  return kinds;
}

uint64_t KindsInTree(const TokenRow& row) {
  uint64_t kinds = 0;
  for (const QVMToken* token : row) kinds |= OwnKinds(*token) | KindsBelow(*token);
  return kinds;
}

RowSurvey SurveyRow(const TokenRow& row) {
  RowSurvey survey;
  int depth = 0;
  for (const QVMToken* token : row) {
    survey.kinds |= OwnKinds(*token) | KindsBelow(*token);
    depth = DepthAfter(depth, token->kind);
    survey.deepest = std::max(survey.deepest, depth);
  }
  return survey;
}

QVMToken* NewBracket(QVMTokenFactory& factory, TokenKind kind) { return factory.NewToken(kind); }

void InsertBracket(TokenRow& row, int index, TokenKind kind, QVMTokenFactory& factory) {
  row.InsertAt(index, NewBracket(factory, kind));
}

QVMToken* NewSpace(QVMTokenFactory& factory) {
  QVMToken* space = factory.NewToken(TK_SPACE);
  space->SetText(" ");
  return space;
}

bool IsInvisible(const TokenRow& row, int index, TokenKind kind) {
  return row.KindAt(index) == kind && row.GetAt(index)->text.IsEmpty();
}

bool IsNumeral(const QVMToken& token) {
  return token.kind == TK_NUMBER && token.text.str() != std::string_view(" :");
}

bool IsNumeralAt(const TokenRow& row, int index) {
  return row.KindAt(index) == TK_NUMBER && IsNumeral(*row.GetAt(index));
}

bool IsSpaceKind(TokenKind kind) { return kind == TK_SPACE || kind == TK_NOSPACE; }

int SkipSpaces(const TokenRow& row, int i) {
  while (IsSpaceKind(row.KindAt(i))) ++i;
  return i;
}

void MoveTokens(TokenRow& from, TokenSpan span, TokenRow& to) {
  if (span.Empty()) return;
  to.Reserve(span.Count());
  for (int i = span.first; i <= span.last; ++i) to.Append(from.GetAt(i));
  from.RemoveAt(span.first, span.Count());
}

int GroupEnd(const TokenRow& row, int open) {
  const int match = row.FindMatchingClose(open);
  return match >= 0 ? match : row.GetSize() - 1;
}

TokenSpan GroupAfter(const TokenRow& row, int i) {
  if (i + 1 >= row.GetSize()) return {};
  return {i + 1, GroupEnd(row, i + 1)};
}

TokenSpan GroupBefore(const TokenRow& row, int i) {
  const int open = row.FindMatchingOpen(i - 1);
  if (open < 0) return {};
  return {open, i - 1};
}

namespace {

bool IsDelimiterOpenText(const CString& text) {
  return text.IsEmpty() || text == "(" || text == "[" || text == "{";
}

bool IsDelimiterCloseText(const CString& text) {
  return text.IsEmpty() || text == ")" || text == "]" || text == "}" || text == "#";
}

}  // namespace

bool IsDelimiterOpen(const QVMToken& token) { return IsDelimiterOpenText(token.text); }

bool IsDelimiterClose(const QVMToken& token) { return IsDelimiterCloseText(token.text); }

bool IsDelimiterPair(const TokenRow& row, int open, int match) {
  return IsDelimiterOpen(*row.GetAt(open)) && (match < 0 || IsDelimiterClose(*row.GetAt(match)));
}

bool IsDelimiterText(const CString& text) {
  const int comma = text.Find(',');
  if (comma < 0) return false;
  return IsDelimiterOpenText(text.Left(comma)) && IsDelimiterCloseText(text.Mid(comma + 1));
}

namespace {

// `match`: the partner of the row's first token when that opens a group.
void HideBrackets(TokenRow& row, int match) {
  if (row.KindAt(0) == TK_OPEN) {
    if (!IsDelimiterPair(row, 0, match)) return;
    row.GetAt(0)->SetText(CString());
    if (match >= 0) row.GetAt(match)->SetText(CString());
    return;
  }
  const int last = row.GetSize() - 1;
  if (row.KindAt(last) == TK_CLOSE && IsDelimiterClose(*row.GetAt(last)))
    row.GetAt(last)->SetText(CString());
}

}  // namespace

void MoveGroupHidingBrackets(TokenRow& from, TokenSpan span, TokenRow& to) {
  assert(to.IsEmpty());
  if (span.Empty()) return;
  const bool closed = from.KindAt(span.first) == TK_OPEN && from.FindMatchingClose(span.first) == span.last;
  MoveTokens(from, span, to);
  HideBrackets(to, closed ? to.GetSize() - 1 : -1);
}

// An opening bracket the run accepts brings its whole group; a power brings
// the bracketed exponent that follows it.
int RunEndRight(const TokenRow& row, int start, TokenTest accepts) {
  int k = start;
  while (k < row.GetSize()) {
    const QVMToken& token = *row.GetAt(k);
    if (!accepts(token, k == start)) break;
    if (token.kind == TK_OPEN) {
      k = GroupEnd(row, k) + 1;
      continue;
    }
    ++k;
    if (token.kind == TK_POWER && row.KindAt(k) == TK_OPEN) k = GroupEnd(row, k) + 1;
  }
  return k;
}

bool ClosesExponent(const TokenRow& row, int i) {
  const int open = row.FindMatchingOpen(i);
  return open >= 1 && row.KindAt(open - 1) == TK_POWER;
}

// Leftwards: run tokens, exponent groups with their power, and a base group
// directly before a power already in the run.
int RunStartLeft(const TokenRow& row, int last, TokenTest accepts) {
  int start = last + 1;
  int k = last;
  while (k >= 0) {
    if (row.KindAt(k) == TK_CLOSE) {
      const int open = row.FindMatchingOpen(k);
      if (open < 0) break;
      if (ClosesExponent(row, k)) {
        start = open - 1;
        k = open - 2;
        continue;
      }
      if (start != k + 1 || row.KindAt(k + 1) != TK_POWER) break;
      start = open;
      k = open - 1;
      continue;
    }
    if (!accepts(*row.GetAt(k), false)) break;
    start = k--;
  }
  return start;
}

void ShrinkFractions(QVMToken& token) {
  if (token.kind == TK_FRACTION) {
    token.kind = TK_SMALLFRACTION;
    token.needsLayout = true;
  }
  token.row1.ReplaceKind(TK_FRACTION, TK_SMALLFRACTION);
  token.row2.ReplaceKind(TK_FRACTION, TK_SMALLFRACTION);
}
