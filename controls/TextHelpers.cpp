/*
 * Loads strings from the resource module and shows them in a message box with no owner, finds the
 * longest edit-control line around a range of characters, tests text for http(s) and mailto links,
 * opens web addresses through the shell, and reads an edit window's selected text.
 * ShellOpenMaximized uses IsWebAddress as its gate. IsOpenableLink sends anything that does not
 * start with "mailto:" on to IsWebAddress.
 */
#include "controls/TextHelpers.h"

#include <algorithm>

#include "framework/MessageBox.h"

#ifdef _WIN32
#include <shellapi.h>
#endif

CString LoadResourceString(UINT id) { return AfxLoadString(id); }

int ResourceMessageBox(UINT textId, UINT captionId, UINT type) {
  const CString text = LoadResourceString(textId);
  const CString caption = LoadResourceString(captionId);
  return ShowMessageBox(nullptr, text, caption, type);
}

// Only CR LF breaks a line: the edit control shows a bare CR or LF inside it.
size_t LongestLine(std::string_view text, size_t from, size_t to) {
  constexpr std::string_view kBreak = "\r\n";
  from = std::min(from, text.size());
  to = std::clamp(to, from, text.size());
  // The search starts two characters before `from`, so it finds a break that ends at or before
  // `from`. In "ab\r\ncd", from 4 finds the break at 2 and starts at "cd", while from 3 (on the
  // LF) finds none and starts at "ab".
  const size_t previous = from < kBreak.size() ? text.npos : text.rfind(kBreak, from - kBreak.size());
  size_t begin = previous == text.npos ? 0 : previous + kBreak.size();
  size_t longest = 0;
  while (true) {
    // With no further break, find returns npos; the clamp ends the last line at the text's end.
    const size_t end = std::min(text.find(kBreak, begin), text.size());
    longest = std::max(longest, end - begin);
    // A line that ends exactly at `to` is the last one counted. For "ab\r\ncd" with to 2, only
    // "ab" counts.
    if (end >= to) return longest;
    begin = end + kBreak.size();
  }
}

bool IsWebAddress(const char* text) {
  if (text == nullptr) return false;
  const CString address(text);
  int schemeLength = 0;
  if (address.Left(7).CompareNoCase("http://") == 0) schemeLength = 7;
  if (address.Left(8).CompareNoCase("https://") == 0) schemeLength = 8;
  if (schemeLength == 0 || address.GetLength() == schemeLength) return false;
  for (int i = 0; i < address.GetLength(); ++i) {
    if (static_cast<unsigned char>(address[i]) < 0x20 || address[i] == 0x7F) return false;
  }
  return true;
}

bool IsOpenableLink(const char* link) {
  if (!link) return false;
  const CString text(link);
  if (text.Left(7).CompareNoCase("mailto:") == 0) {
    if (text.GetLength() == 7) return false;
    for (int i = 7; i < text.GetLength(); ++i)
      if (static_cast<unsigned char>(text[i]) < 0x20) return false;
    return true;
  }
  return IsWebAddress(link);
}

bool ShellOpenMaximized(const char* address) {
  // The shell would run a program or open any document it is given.
  if (!IsWebAddress(address)) return false;
#ifdef _WIN32
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = address;
  info.nShow = SW_SHOWMAXIMIZED;
  ShellExecuteExA(&info);
  return true;
#else
  return false;
#endif
}

#ifdef _WIN32
CString GetEditSelectedText(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int length = GetWindowTextLengthA(edit);
  CString text;
  if (length > 0) {
    const int copied = GetWindowTextA(edit, text.GetBuffer(length), length + 1);
    // The length is set to what was actually copied, and to zero when the read fails.
    text.ReleaseBuffer(copied > 0 ? copied : 0);
  }
  // The reported range may be stale or reversed; cut only inside the text.
  if (end <= start || static_cast<int>(start) >= text.GetLength()) return CString();
  return text.Mid(static_cast<int>(start), static_cast<int>(end - start));
}
#endif
