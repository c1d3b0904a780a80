// The message box hook. Off Windows there is no box: the text goes to stderr
// and the first button of the box counts as pressed.
#include "framework/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

#ifdef _WIN32
// Wine lays out a message box's text narrower than its widest line needs
// in the font it is drawn with: that line's last letter is cut off, or its
// last word goes to a line of its own. Before the box first shows, its
// text and the box are widened to what the lines need, as far as the
// screen allows.
constexpr int kOverhang = 2;  // a last letter's ink may pass its advance
constexpr int kMessageTextId = 0xFFFF;

struct WidenHook {
  HHOOK hook = nullptr;
  HWND widened = nullptr;  // the box already widened
};
thread_local WidenHook t_widen;

// How much wider `text` must be for its widest line, in its own font.
int MissingWidth(HWND text) {
  const int length = ::GetWindowTextLengthA(text);
  std::string lines(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowTextA(text, lines.data(), length + 1);
  HDC dc = ::GetDC(text);
  const HGDIOBJ previous =
      ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(text, WM_GETFONT, 0, 0)));
  RECT needed{};
  ::DrawTextA(dc, lines.c_str(), length, &needed, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
  ::SelectObject(dc, previous);
  ::ReleaseDC(text, dc);
  RECT client{};
  ::GetClientRect(text, &client);
  return needed.right + kOverhang - client.right;
}

void Widen(HWND window, HWND parent, int extra) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  ::SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left + extra, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitMessageText(HWND box, HWND text) {
  RECT boxRect{};
  ::GetWindowRect(box, &boxRect);
  const int room = ::GetSystemMetrics(SM_CXSCREEN) - (boxRect.right - boxRect.left);
  const int extra = std::min(MissingWidth(text), room);
  if (extra <= 0) return;
  Widen(text, box, extra);
  Widen(box, nullptr, extra);
}

LRESULT CALLBACK WidenMessageText(int code, WPARAM wParam, LPARAM lParam) {
  const HWND box = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && box != t_widen.widened) {
    if (HWND text = ::GetDlgItem(box, kMessageTextId)) {
      t_widen.widened = box;
      FitMessageText(box, text);
    }
  }
  return ::CallNextHookEx(t_widen.hook, code, wParam, lParam);
}
#endif

int SystemMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
#ifdef _WIN32
  const WidenHook outer = t_widen;
  t_widen = WidenHook{::SetWindowsHookExA(WH_CBT, WidenMessageText, nullptr, ::GetCurrentThreadId())};
  const int pressed = MessageBoxA(owner, text, caption, type);
  if (t_widen.hook) ::UnhookWindowsHookEx(t_widen.hook);
  t_widen = outer;
  return pressed;
#else
  (void)owner;
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
  switch (type & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    default: return IDOK;
  }
#endif
}

MessageBoxHook g_hook = nullptr;

}  // namespace

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return (g_hook ? g_hook : SystemMessageBox)(owner, text, caption, type);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook previous = g_hook;
  g_hook = hook;
  return previous;
}
