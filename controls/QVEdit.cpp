// QVEdit.
#include "controls/QVEdit.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "controls/TextHelpers.h"
#include "framework/App.h"

IMPLEMENT_DYNAMIC(QVEdit, CEdit)

BEGIN_MESSAGE_MAP(QVEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_CONTROL_REFLECT(EN_MAXTEXT, OnMaxText)
  ON_MESSAGE(WM_PASTE, OnPaste)
  ON_MESSAGE(EM_REPLACESEL, OnReplaceSel)
  ON_MESSAGE(WM_CUT, OnDeleteSelection)
  ON_MESSAGE(WM_CLEAR, OnDeleteSelection)
END_MESSAGE_MAP()

namespace {

// What Ctrl+Enter types.
constexpr UINT kLineFeed = 0x0A;

// What Ctrl+Backspace types; the edit control ignores it.
constexpr UINT kDelete = 0x7F;
constexpr std::string_view kLineBreak = "\r\n";

// What a paste would insert, a character for each: the edit control pastes
// the clipboard's wide text, and only its length and line breaks matter here.
std::string ClipboardText(HWND owner) {
  if (!::OpenClipboard(owner)) return {};
  std::string pasted;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
      pasted.reserve(std::wcslen(text));
      for (const wchar_t* c = text; *c; ++c) pasted += *c < 0x80 ? static_cast<char>(*c) : '?';
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return pasted;
}

}  // namespace

QVEdit::~QVEdit() = default;

void QVEdit::OnChar(UINT ch, UINT, UINT) {
  switch (ch) {
    case VK_TAB:
      PostMessage(WM_CHAR, kAlignmentMark, 0);
      return;
    case VK_RETURN:
    case kLineFeed:
      return;  // lines break only through programmatic text
    case VK_SPACE:
      if (::GetKeyState(VK_CONTROL) < 0) {
        PostMessage(WM_CHAR, kNoSpace, 0);
        return;
      }
      break;
    case VK_BACK:
      if (!DeletionTakes(true)) return;
      break;
    default:
      if (ch >= 0x20 && ch != kDelete && !Takes(std::string(1, static_cast<char>(ch)))) return;
      break;
  }
  Default();
}

bool QVEdit::CaretOnLastLine() const { return LineFromChar(-1) >= GetLineCount() - 1; }

// Enter on the last line has nowhere to go: the beep tells the user that
// the next characters stay on this line.
bool QVEdit::RemapKey(UINT message, UINT key) {
  if (key == VK_TAB) return true;
  if (key != VK_RETURN) return false;
  if (message == WM_KEYDOWN && CaretOnLastLine()) {
    if (enterAddsLines_)
      AddLineAtEnd();
    else
      ::MessageBeep(MB_OK);
  } else
    PostMessage(message, VK_DOWN, 0);
  return true;
}

void QVEdit::AddLineAtEnd() {
  const int end = GetWindowTextLength();
  SetSel(end, end);
  ReplaceSel("\r\n", TRUE);
}

void QVEdit::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_DELETE && !DeletionTakes(::GetKeyState(VK_SHIFT) < 0)) return;
  if (!RemapKey(WM_KEYDOWN, key)) Default();
}

void QVEdit::OnKeyUp(UINT key, UINT, UINT) {
  if (!RemapKey(WM_KEYUP, key)) Default();
}

// The box is full: what did not fit was not inserted.
void QVEdit::OnMaxText() { Refuse(limitMessage_); }

// A refused change says why where the box was given a message, else beeps.
void QVEdit::Refuse(const CString& message) {
  if (message.IsEmpty())
    ::MessageBeep(MB_OK);
  else
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

bool QVEdit::Takes(std::string_view inserted) {
  if (limitMessage_.IsEmpty() && lineLimit_ == 0) return true;
  int start = 0;
  int end = 0;
  GetSel(start, end);
  return Takes(GetWindowText().str(), static_cast<size_t>(start), static_cast<size_t>(end),
               inserted);
}

bool QVEdit::Takes(const std::string& text, size_t start, size_t end, std::string_view inserted) {
  end = std::min(end, text.size());
  start = std::min(start, end);
  const auto limit = static_cast<size_t>(SendMessage(EM_GETLIMITTEXT));
  if (!limitMessage_.IsEmpty() && text.size() - (end - start) + inserted.size() > limit) {
    OnMaxText();
    return false;
  }
  if (!LineOverflows(text, start, end, inserted)) return true;
  Refuse(lineLimitMessage_);
  return false;
}

bool QVEdit::LineOverflows(const std::string& text, size_t start, size_t end,
                           std::string_view inserted) const {
  if (lineLimit_ == 0) return false;
  // Only the lines the change touches can grow: the line breaks wholly before
  // `start` and wholly after `end` stay, so the changed lines are rebuilt
  // between them and not the whole text at every key.
  const std::string_view all(text);
  const size_t before =
      start < kLineBreak.size() ? all.npos : all.rfind(kLineBreak, start - kLineBreak.size());
  const size_t first = before == all.npos ? 0 : before + kLineBreak.size();
  const size_t last = std::min(all.find(kLineBreak, end), all.size());
  std::string lines(all.substr(first, start - first));
  lines.append(inserted).append(all.substr(end, last - end));
  const size_t longest = LongestLine(lines, start - first, start - first + inserted.size());
  return longest > lineLimit_ && longest > LongestLine(text, start, end);
}

// Backspace and Delete with no selection delete both characters of a line
// break, and Ctrl+Delete deletes up to the line's end only.
bool QVEdit::DeletionTakes(bool backward) {
  if (lineLimit_ == 0) return true;
  int start = 0;
  int end = 0;
  GetSel(start, end);
  const std::string text = GetWindowText().str();
  if (start == end) {
    const size_t caret = std::min(static_cast<size_t>(start), text.size());
    if (backward && caret >= kLineBreak.size() &&
        text.compare(caret - kLineBreak.size(), kLineBreak.size(), kLineBreak) == 0)
      start -= static_cast<int>(kLineBreak.size());
    else if (!backward && ::GetKeyState(VK_CONTROL) >= 0 &&
             text.compare(caret, kLineBreak.size(), kLineBreak) == 0)
      end += static_cast<int>(kLineBreak.size());
    else
      return true;
  }
  return Takes(text, static_cast<size_t>(start), static_cast<size_t>(end), {});
}

LRESULT QVEdit::OnPaste(WPARAM, LPARAM) {
  if (!Takes(ClipboardText(m_hWnd))) return 0;
  return Default();
}

LRESULT QVEdit::OnReplaceSel(WPARAM, LPARAM text) {
  const char* inserted = reinterpret_cast<const char*>(text);
  if (inserted && !Takes(inserted)) return 0;
  return Default();
}

// Cut and Delete of a selection that holds line breaks join lines.
LRESULT QVEdit::OnDeleteSelection(WPARAM, LPARAM) {
  if (!Takes(std::string_view{})) return 0;
  return Default();
}
