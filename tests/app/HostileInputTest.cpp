// ovelin.exe against unlucky input: every ANSI character typed and pasted
// into the text box (the program stays alive), settings files locked while
// it starts (they keep every section they had), and files that are no
// documents or crafted ones, opened from File, Open and from the command
// line (refused with a message, the typed work of the open document kept).
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/document/DocumentArchive.h"
#include "framework/AfxRes.h"
#include "framework/CompoundFileCheck.h"
#include "framework/OleStorage.h"
#include "tests/app/AppFixture.h"
#include "tests/app/RunningProgram.h"
#include "tests/portable/CompoundFileBytes.h"
#include "tests/portable/DocumentArchiveBytes.h"

namespace {

struct FoundWindows {
  DWORD processId;
  std::vector<HWND> boxes;
  HWND textBox = nullptr;
};

BOOL CALLBACK FindTextBox(HWND hWnd, LPARAM param) {
  auto* found = reinterpret_cast<FoundWindows*>(param);
  char className[32] = {};
  ::GetClassNameA(hWnd, className, sizeof className);
  if (_stricmp(className, "Edit") == 0 && (::GetWindowLongA(hWnd, GWL_STYLE) & ES_MULTILINE))
    found->textBox = hWnd;
  return found->textBox == nullptr;
}

BOOL CALLBACK FindBoxes(HWND hWnd, LPARAM param) {
  auto* found = reinterpret_cast<FoundWindows*>(param);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(hWnd, &owner);
  char className[32] = {};
  ::GetClassNameA(hWnd, className, sizeof className);
  if (owner == found->processId && ::IsWindowVisible(hWnd) && std::string(className) == "#32770")
    found->boxes.push_back(hWnd);
  return TRUE;
}

// The texts of the program's message boxes not answered before; every box
// up is answered OK.
std::vector<std::string> AnswerBoxes(DWORD processId, std::set<HWND>& answered) {
  FoundWindows found{processId};
  ::EnumWindows(FindBoxes, reinterpret_cast<LPARAM>(&found));
  std::vector<std::string> texts;
  for (HWND box : found.boxes) {
    HWND label = ::GetDlgItem(box, 0xFFFF);
    if (answered.insert(box).second) texts.push_back(label ? WindowText(label) : WindowText(box));
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  return texts;
}

// The program's equation text box (the multi-line edit of its main window).
HWND TextBoxOf(const WindowSearch& search) {
  FoundWindows found{search.processId};
  ::EnumChildWindows(search.main, FindTextBox, reinterpret_cast<LPARAM>(&found));
  return found.textBox;
}

// Sends a message as typing or a paste would bring it; false when the
// window does not answer (its program has died or hangs).
bool Deliver(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutA(hWnd, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

// Paints the window now, as the screen would, and checks it still answers.
bool Shows(HWND hWnd) {
  ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return Deliver(hWnd, WM_NULL);
}

// Wine's text shaping once died on a line that starts with 0x98 (small
// tilde) in the dialog font: a document whose first line starts with it is
// opened, then each character goes in alone at the start of the box, then
// all of them in a row, then all of them pasted.
TEST(HostileInput, EveryAnsiCharacterTypedAndPastedLeavesTheProgramAlive) {
  TempFolder appData;
  const std::string path = appData.File("tilde.qvm");
  const std::string contents =
      archive_bytes::CurrentForm(archive_bytes::EquationListBytes({archive_bytes::LineRecord("\x98x")}));
  WriteDocumentFile(path.c_str(), [&](CArchive& ar) { ar.Write(contents.data(), static_cast<UINT>(contents.size())); });
  RunningProgram program(appData.Path().string(), "\"" + path + "\"");
  ASSERT_TRUE(program.Started());
  const WindowSearch search = program.WaitForDocumentWindow();
  ASSERT_NE(search.main, nullptr);
  const HWND textBox = TextBoxOf(search);
  ASSERT_NE(textBox, nullptr);
  ASSERT_TRUE(Shows(textBox)) << "showing the opened document";

  std::string all;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    ::SendMessageA(textBox, EM_SETSEL, 0, -1);
    ASSERT_TRUE(Deliver(textBox, WM_CHAR, static_cast<WPARAM>(byte), 1)) << "typing " << byte;
    ASSERT_TRUE(Shows(textBox)) << "showing " << byte;
    all += static_cast<char>(byte);
  }
  ::SendMessageA(textBox, EM_SETSEL, 0, -1);
  for (unsigned char byte : all) ASSERT_TRUE(Deliver(textBox, WM_CHAR, byte, 1)) << "typing " << byte;
  ASSERT_TRUE(Shows(textBox)) << "showing every character";

  ASSERT_TRUE(PutTextOnClipboard("\x98" + all + "\r\n\x98\x98"));
  ::SendMessageA(textBox, EM_SETSEL, 0, -1);
  ASSERT_TRUE(Deliver(textBox, WM_PASTE)) << "pasting";
  ASSERT_TRUE(Shows(textBox)) << "showing the pasted text";
  char text[1024] = {};
  ::SendMessageA(textBox, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(static_cast<unsigned char>(text[0]), 0x98);
  std::set<HWND> answered;
  EXPECT_TRUE(AnswerBoxes(search.processId, answered).empty());
}

// A settings file another program holds while this one starts is neither
// read nor written: after the lock is gone it still holds every section,
// and the user heard of it once per file.
TEST(HostileInput, SettingsLockedDuringStartUpKeepTheirSections) {
  TempFolder appData;
  const std::filesystem::path folder = appData.Path() / "Marvolk";
  std::filesystem::create_directory(folder);
  const std::string settings = (folder / "QVM400.ini").string();
  const std::string control = (folder / "QVM4ADJ.ini").string();
  const std::string settingsText = "[Preferences]\r\nLanguage=ENG\r\n\r\n[Someone Else]\r\nkeep=1\r\n\r\n";
  const std::string controlText = "[Control]\r\nRunning=0\r\n\r\n[Elsewhere]\r\nx=2\r\n\r\n";
  TempFolder::Write(settings, settingsText);
  TempFolder::Write(control, controlText);
  std::vector<HANDLE> locks;
  for (const std::string& path : {settings, control})
    locks.push_back(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  for (HANDLE lock : locks) ASSERT_NE(lock, INVALID_HANDLE_VALUE);

  RunningProgram program(appData.Path().string(), "");
  ASSERT_TRUE(program.Started());
  std::vector<std::string> shown;
  std::set<HWND> answered;
  WindowSearch search{};
  for (int tries = 0; tries < 60 && !search.main; ++tries) {
    search = program.WaitForDocumentWindow(300);
    for (const std::string& text : AnswerBoxes(search.processId, answered)) shown.push_back(text);
  }
  ASSERT_NE(search.main, nullptr);
  for (HANDLE lock : locks) ::CloseHandle(lock);

  // Focus comes back (the frame saves then) and the program ends (it saves
  // again); any box is answered on the way.
  ::SendMessageA(search.main, WM_SETFOCUS, 0, 0);
  for (const std::string& text : AnswerBoxes(search.processId, answered)) shown.push_back(text);
  ::PostMessageA(search.main, WM_CLOSE, 0, 0);
  for (int tries = 0; tries < 100 && ::IsWindow(search.main); ++tries) {
    ::Sleep(100);
    for (const std::string& text : AnswerBoxes(search.processId, answered)) shown.push_back(text);
  }
  EXPECT_FALSE(::IsWindow(search.main));
  EXPECT_EQ(TempFolder::Read(settings), settingsText);
  EXPECT_EQ(TempFolder::Read(control), controlText);
  int unreadable = 0;
  for (const std::string& text : shown) {
    std::printf("shown: %s\n", text.c_str());
    unreadable += text.find("Unable to read file") == 0;
  }
  EXPECT_GE(unreadable, 1);
  EXPECT_LE(unreadable, 2);  // once per file at most
}

// A shopping list, 27 bytes, that someone named like a document.
const std::string kShoppingList = "Milk\r\nEggs\r\nBread\r\nApples\r\n";

// A document of twenty lines of 360,000 characters, written by the
// program's own writer: 7 MB, so its FAT needs an extension sector. Copies
// with `counts` at the header's count of extension sectors are written
// beside it; their paths.
std::vector<std::string> CraftedLargeDocuments(const TempFolder& folder, std::initializer_list<uint32_t> counts) {
  QVEquationList equation;
  QVMOptions options;
  for (int i = 0; i < QVEquationList::kLineCount; ++i)
    equation.Lines[i] = std::string(360000, static_cast<char>('a' + i)).c_str();
  const std::string sound = folder.File("large.qvm");
  WriteDocumentFile(sound.c_str(), [&](CArchive& ar) { StoreDocumentArchive(ar, equation, options); });
  std::string bytes = TempFolder::Read(sound);
  EXPECT_EQ(CheckCompoundFile(bytes.data(), bytes.size()), "");
  EXPECT_EQ(compound_bytes::Get32(bytes, 0x48), 1u);
  std::vector<std::string> paths;
  for (uint32_t count : counts) {
    compound_bytes::Put32(bytes, 0x48, count);
    char name[32];
    std::snprintf(name, sizeof name, "large-%08X.qvm", static_cast<unsigned>(count));
    paths.push_back(folder.File(name));
    TempFolder::Write(paths.back(), bytes);
  }
  return paths;
}

// The program's dialog with `caption`, once it shows; null after ten seconds.
HWND WaitForCaption(DWORD processId, const char* caption) {
  for (int tries = 0; tries < 100; ++tries) {
    for (HWND hWnd = ::FindWindowExA(nullptr, nullptr, "#32770", caption); hWnd;
         hWnd = ::FindWindowExA(nullptr, hWnd, "#32770", caption)) {
      DWORD owner = 0;
      ::GetWindowThreadProcessId(hWnd, &owner);
      if (owner == processId && ::IsWindowVisible(hWnd)) return hWnd;
    }
    ::Sleep(100);
  }
  return nullptr;
}

// The text of the program's next message box, which is answered OK; empty
// when none comes within ten seconds.
std::string AnswerNextBox(DWORD processId) {
  std::set<HWND> answered;
  for (int tries = 0; tries < 100; ++tries) {
    const std::vector<std::string> texts = AnswerBoxes(processId, answered);
    if (!texts.empty()) return texts.front();
    ::Sleep(100);
  }
  return std::string();
}

// File, Open in the running program, the file's name typed into the
// dialog's name field and Open pressed.
bool OpenThroughDialog(HWND main, DWORD processId, const std::string& path) {
  ::PostMessageA(main, WM_COMMAND, ID_FILE_OPEN, 0);
  HWND dialog = WaitForCaption(processId, "Open");
  if (!dialog) return false;
  HWND name = ::GetDlgItem(dialog, 0x480);  // edt1
  if (!name) name = ::GetDlgItem(dialog, 0x47C);  // cmb13
  if (!name) return false;
  ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  for (int tries = 0; tries < 100 && ::IsWindowVisible(dialog); ++tries) ::Sleep(100);
  return !::IsWindowVisible(dialog);
}

// The program's main frame, with or without document windows; or null.
HWND MainFrameOf(DWORD processId) {
  struct Search {
    DWORD processId;
    HWND main;
  } search{processId, nullptr};
  ::EnumWindows(
      [](HWND hWnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(hWnd, &owner);
        if (owner == s->processId && ::IsWindowVisible(hWnd) && ::FindWindowExA(hWnd, nullptr, "MDIClient", nullptr))
          s->main = hWnd;
        return s->main == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.main;
}

std::string TextOf(HWND box) {
  char text[64] = {};
  ::SendMessageA(box, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// A file of another program and documents whose count of FAT extension
// sectors is a lie (a page fault, or a spin with memory growing, in the
// system's storage code): each is refused with the bad-format message, the
// file stays as it was, and the document typed meanwhile is kept, unsaved,
// until the user declines to save it.
TEST(HostileInput, ForeignAndCraftedFilesOpenedFromFileOpenKeepTheTypedWork) {
  TempFolder appData;
  const std::string notes = appData.File("notes.qvm");
  TempFolder::Write(notes, kShoppingList);
  std::vector<std::string> files = CraftedLargeDocuments(appData, {0x80000000, 0x7FFFFFFF, 0xFFFFFFFF});
  files.insert(files.begin(), notes);
  RunningProgram program(appData.Path().string(), "");
  ASSERT_TRUE(program.Started());
  const WindowSearch search = program.WaitForDocumentWindow();
  ASSERT_NE(search.main, nullptr);
  const HWND textBox = TextBoxOf(search);
  ASSERT_NE(textBox, nullptr);
  for (char c : std::string("z=1")) ASSERT_TRUE(Deliver(textBox, WM_CHAR, static_cast<WPARAM>(c), 1));

  for (const std::string& path : files) {
    const std::string bytes = TempFolder::Read(path);
    ASSERT_TRUE(OpenThroughDialog(search.main, search.processId, path)) << path;
    EXPECT_EQ(AnswerNextBox(search.processId), path + " has a bad format.");
    ASSERT_TRUE(Deliver(search.main, WM_NULL)) << path;  // answers, not hung nor gone
    EXPECT_EQ(DocumentWindowTitles(search.main), "Ovelin41") << path;
    EXPECT_EQ(TextOf(textBox).substr(0, 3), "z=1") << path;
    EXPECT_TRUE(TempFolder::Read(path) == bytes) << path;
  }
  ::PostMessageA(search.main, WM_CLOSE, 0, 0);
  HWND prompt = WaitForCaption(search.processId, "Ovelin 4");
  ASSERT_NE(prompt, nullptr) << "no prompt to save the typed work";
  EXPECT_EQ(WindowText(::GetDlgItem(prompt, 0xFFFF)), "Save changes to Ovelin41?");
  ::PostMessageA(prompt, WM_COMMAND, IDNO, 0);
  EXPECT_EQ(program.CloseAndWait(search.main), 0);
}

// Named on the command line, the crafted document that made the storage
// code fault before any window showed: the message comes, then the main
// window with nothing open, and the program ends normally.
TEST(HostileInput, CraftedDocumentOnTheCommandLineIsRefused) {
  TempFolder appData;
  const std::string path = CraftedLargeDocuments(appData, {0x80000000}).front();
  RunningProgram program(appData.Path().string(), "\"" + path + "\"");
  ASSERT_TRUE(program.Started());
  const DWORD processId = program.WaitForDocumentWindow(0).processId;
  EXPECT_EQ(AnswerNextBox(processId), path + " has a bad format.");
  HWND main = nullptr;
  for (int tries = 0; tries < 100 && !main; ++tries, ::Sleep(100)) main = MainFrameOf(processId);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(DocumentWindowTitles(main), "");
  EXPECT_EQ(program.CloseAndWait(main), 0);
}

}  // namespace
