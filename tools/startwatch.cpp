// startwatch: starts a program once and tells how its start went, for
// tools/start-loop.py.
//
//   startwatch APPDATA TIMEOUT_MS HOLD_MS EXE [ARG...]
//
// Starts EXE with APPDATA as its application-data folder and watches it:
// when its main window (a visible top-level window holding an MDI client
// with a document window) shows, and which dialogs it shows before that.
// HOLD_MS after the window shows it cancels the program's dialogs and closes
// the main window (the dialogs seen meanwhile are listed too). Prints one
// line of "key=value" fields:
//   outcome=window|ended|timeout  window_ms=  exit=  end_ms=  dialogs="..."
// "ended": the program ended without ever showing its main window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Watch {
  DWORD processId = 0;
  HWND main = nullptr;
  std::string dialogs;  // titles and texts of the dialogs seen, once each
};

std::string TextOf(HWND window) {
  char text[512] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

// The static texts of a dialog: a message box's message.
std::string DialogText(HWND dialog) {
  std::string text = TextOf(dialog);
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char className[32] = {};
    ::GetClassNameA(child, className, sizeof className);
    if (std::string(className) == "Static" && ::GetWindowTextLengthA(child) > 0)
      text += ": " + TextOf(child);
  }
  for (char& c : text)
    if (c == '"' || c == '\r' || c == '\n') c = ' ';
  return text;
}

BOOL CALLBACK Inspect(HWND window, LPARAM param) {
  auto* watch = reinterpret_cast<Watch*>(param);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner != watch->processId || !::IsWindowVisible(window)) return TRUE;
  char className[32] = {};
  ::GetClassNameA(window, className, sizeof className);
  if (std::string(className) == "#32770") {
    const std::string text = DialogText(window);
    if (watch->dialogs.find(text) == std::string::npos)
      watch->dialogs += (watch->dialogs.empty() ? "" : " | ") + text;
  }
  HWND client = ::FindWindowExA(window, nullptr, "MDIClient", nullptr);
  if (client && ::GetWindow(client, GW_CHILD)) watch->main = window;
  return TRUE;
}

BOOL CALLBACK CancelDialog(HWND window, LPARAM processId) {
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  char className[32] = {};
  ::GetClassNameA(window, className, sizeof className);
  if (owner == static_cast<DWORD>(processId) && std::string(className) == "#32770")
    ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

// Closes the program: its dialogs first (a modal one holds the main
// window), then the main window, until it ends or `timeoutMs` passes. The
// dialogs seen on the way are added to `watch`.
DWORD CloseProgram(const PROCESS_INFORMATION& process, Watch& watch, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  const HWND main = watch.main;
  while (::GetTickCount() - start < timeoutMs) {
    ::EnumWindows(Inspect, reinterpret_cast<LPARAM>(&watch));
    ::EnumWindows(CancelDialog, static_cast<LPARAM>(process.dwProcessId));
    ::PostMessageA(main, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process.hProcess, 500) == WAIT_OBJECT_0) break;
  }
  return ::GetTickCount() - start;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: startwatch APPDATA TIMEOUT_MS HOLD_MS EXE [ARG...]\n");
    return 2;
  }
  const DWORD timeoutMs = std::strtoul(argv[2], nullptr, 10);
  const DWORD holdMs = std::strtoul(argv[3], nullptr, 10);
  std::string command = std::string("\"") + argv[4] + "\"";
  for (int i = 5; i < argc; ++i) command += std::string(" \"") + argv[i] + "\"";
  ::SetEnvironmentVariableA("APPDATA", argv[1]);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const DWORD started = ::GetTickCount();
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::printf("outcome=notstarted error=%lu\n", ::GetLastError());
    return 1;
  }
  Watch watch{process.dwProcessId};
  bool ended = false;
  while (!watch.main && !ended && ::GetTickCount() - started < timeoutMs) {
    ended = ::WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0;
    ::EnumWindows(Inspect, reinterpret_cast<LPARAM>(&watch));
  }
  const DWORD windowMs = ::GetTickCount() - started;
  const char* outcome = watch.main ? "window" : ended ? "ended" : "timeout";
  DWORD endMs = 0;
  if (watch.main) {
    ::Sleep(holdMs);
    ::EnumWindows(Inspect, reinterpret_cast<LPARAM>(&watch));
    endMs = CloseProgram(process, watch, 30000);
  } else if (!ended) {
    ::TerminateProcess(process.hProcess, 9999);
  }
  ::WaitForSingleObject(process.hProcess, 5000);
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(process.hProcess, &code);
  std::printf("outcome=%s window_ms=%lu exit=%ld end_ms=%lu dialogs=\"%s\"\n", outcome, windowMs,
              static_cast<long>(code), endMs, watch.dialogs.c_str());
  return 0;
}
