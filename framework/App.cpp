// CWinThread and CWinApp.
#include "framework/App.h"

#include <process.h>

#include <cstdlib>

#include "framework/CommonDialogs.h"
#include "framework/Dc.h"
#include "framework/DocManager.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/MessageBox.h"
#include "framework/Ole.h"
#include "framework/RecentFileList.h"

// Runtime class information places CWinApp under CWinThread, which is why the application object
// also serves as the thread object of the thread that constructs it.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

// Set by the CWinApp constructor and cleared by its destructor; when it is null, the Afx helpers
// below fall back to the module's own name and handle.
CWinApp* g_app = nullptr;
// Each thread has its own current thread object. The first CWinThread built on a thread claims it,
// and ThreadEntry sets it for threads started by AfxBeginThread.
thread_local CWinThread* t_thread = nullptr;
// Holds a copy of the message most recently pumped through AfxPumpMessage on this thread.
thread_local MSG t_lastPumped{};

// The program's file name without folder and extension.
CString ModuleBaseName() {
  // GetModuleFileNameA truncates at MAX_PATH; the zero fill keeps the buffer terminated if the
  // call fails.
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  CString name(path);
  // ReverseFind gives -1 when there is no backslash, so Mid(0) keeps the whole string. For
  // example, "C:\Tools\Calc.exe" becomes "Calc.exe".
  name = name.Mid(name.ReverseFind('\\') + 1);
  const int dot = name.ReverseFind('.');
  // The test is dot > 0, not dot >= 0, so a name that starts with its only dot, such as ".cfg", is
  // kept whole. "Calc.exe" becomes "Calc".
  return dot > 0 ? name.Left(dot) : name;
}

}  // namespace

CWinApp* AfxGetApp() { return g_app; }
CWinThread* AfxGetThread() { return t_thread; }

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

// Without an application object, the name comes from the executable's file name.
CString AfxGetAppName() { return g_app ? g_app->m_strAppName : ModuleBaseName(); }

HINSTANCE AfxGetInstanceHandle() {
  // Uses the process module when there is no application or its instance handle was never set.
  return g_app && g_app->m_hInstance ? g_app->m_hInstance : ::GetModuleHandleA(nullptr);
}

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
  // The application's DoMessageBox adds a default icon and an owner window; without an application
  // the box has no owner and no added icon.
  if (g_app) return g_app->DoMessageBox(text, type, helpId);
  return ShowMessageBox(nullptr, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
  CString text;
  text.LoadString(idPrompt);
  // A help id of -1 means "use the prompt's string id as the help id".
  return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? idPrompt : helpId);
}

// Points at this thread's own copy. It stays valid for the calling thread, but the next pump
// overwrites it.
const MSG* AfxLastPumpedMessage() { return &t_lastPumped; }

// Returns FALSE only when GetMessage fetches WM_QUIT, so callers can stop pumping.
BOOL AfxPumpMessage() {
  if (CWinThread* thread = AfxGetThread()) {
    const BOOL more = thread->PumpMessage();
    // The thread object pumps into its own m_msgCur, which is copied so AfxLastPumpedMessage sees
    // it too.
    t_lastPumped = thread->m_msgCur;
    return more;
  }
  // With no thread object, the message is read straight into the thread-local copy and
  // pre-translated with no stopping window.
  MSG& msg = t_lastPumped;
  if (!::GetMessageA(&msg, nullptr, 0, 0)) return FALSE;
  if (!AfxWalkPreTranslateTree(nullptr, &msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return TRUE;
}

// Returning TRUE tells Run to restart idle processing after this message.
BOOL AfxIsIdleMessage(const MSG* msg) {
  // Starts off-screen at (-1, -1) so the first mouse move always counts. A move repeated at the
  // same point does not restart idle work, which would otherwise happen on every such repeat.
  static thread_local POINT lastMouse{-1, -1};
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
    if (msg->pt.x == lastMouse.x && msg->pt.y == lastMouse.y) return FALSE;
    lastMouse = msg->pt;
    return TRUE;
  }
  // WM_PAINT, WM_TIMER and the system's caret blink timer (0x0118).
  return msg->message != WM_PAINT && msg->message != WM_TIMER && msg->message != 0x0118;
}

// --- CWinThread ---------------------------------------------------------------

CWinThread::CWinThread() {
  // Only the first thread object constructed on a thread becomes its current one; the thread id is
  // that of the constructing thread.
  if (!t_thread) t_thread = this;
  m_nThreadID = ::GetCurrentThreadId();
}

// Used by AfxBeginThread. The constructing thread is not claimed here, because the object belongs
// to the thread that ThreadEntry will run on.
CWinThread::CWinThread(ThreadProc proc, void* param) : proc_(proc), param_(param) {}

// Clearing the thread-local pointer keeps AfxGetThread from returning a destroyed object.
CWinThread::~CWinThread() {
  if (t_thread == this) t_thread = nullptr;
  if (m_hThread) ::CloseHandle(m_hThread);
}

// Runs on the new thread. It registers the object, runs the procedure, then frees the thread's
// per-thread maps before the thread ends.
unsigned __stdcall CWinThread::ThreadEntry(void* self) {
  auto* thread = static_cast<CWinThread*>(self);
  t_thread = thread;
  UINT code = 0;
  // Guard: an exception must not escape the thread's entry point.
  try {
    // The procedure's return value becomes the thread's exit code. An exception turns it into -1
    // (0xFFFFFFFF as a UINT).
    code = thread->proc_(thread->param_);
  } catch (...) {
    AfxReportCurrentException();
    code = static_cast<UINT>(-1);
  }
  // What the class library kept for this thread goes with it: nothing may be
  // left to thread-exit destructors (see the window layer's state).
  CWnd::DeleteThreadState();
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  t_thread = nullptr;
  // When auto-delete is set, the object is gone once the thread ends, so the pointer that
  // AfxBeginThread returned must not be used after that.
  if (thread->m_bAutoDelete) delete thread;
  return code;
}

// _beginthreadex returns 0 on failure, which leaves m_hThread null and the result FALSE.
BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize) {
  unsigned id = 0;
  m_hThread = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, stackSize, &ThreadEntry, this, createFlags, &id));
  m_nThreadID = id;
  return m_hThread != nullptr;
}

CWinThread* AfxBeginThread(CWinThread::ThreadProc proc, void* param, int priority,
                           UINT stackSize, DWORD createFlags) {
  auto* thread = new CWinThread(proc, param);
  // The thread always starts suspended, so it cannot run, or delete itself, before m_hThread is
  // stored and its priority is set. It is resumed below unless the caller asked for a suspended
  // start.
  if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize)) {
    // m_hThread is null here, so the destructor closes no handle.
    delete thread;
    return nullptr;
  }
  ::SetThreadPriority(thread->m_hThread, priority);
  if (!(createFlags & CREATE_SUSPENDED)) ::ResumeThread(thread->m_hThread);
  return thread;
}

// After WM_QUIT, wParam carries the code that was passed to PostQuitMessage, and that code becomes
// the exit code.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  CWnd* main = GetMainWnd();
  HWND stop = main ? main->GetSafeHwnd() : nullptr;
  // Walks the pre-translate chain from the message's window up to, and stopping at, the main
  // window.
  if (AfxWalkPreTranslateTree(stop, msg)) return TRUE;
  // The main frame also sees keys of windows outside its tree (for example a
  // modeless tool window), for its accelerators.
  if (main && main->GetSafeHwnd() && msg->hwnd && !::IsChild(stop, msg->hwnd) &&
      msg->hwnd != stop && main->PreTranslateMessage(msg))
    return TRUE;
  return FALSE;
}

// Returns FALSE on WM_QUIT, which makes Run return ExitInstance's code.
BOOL CWinThread::PumpMessage() {
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  BOOL eaten = FALSE;
  // Guard: PreTranslateMessage runs outside any window procedure.
  try {
    eaten = PreTranslateMessage(&m_msgCur);
  } catch (...) {
    AfxReportCurrentException();
    // A message whose pre-translation threw is treated as eaten, so it is not dispatched.
    eaten = TRUE;
  }
  if (!eaten) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg) { return AfxIsIdleMessage(msg); }

// Floating control bars live in popups that the main window owns, outside
// its descendants: their buttons are updated too.
void CWinThread::UpdateOwnedPopups(HWND owner) {
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND popup, LPARAM ownerParam) -> BOOL {
        // Captureless lambdas convert to the plain callback types, so the owner window travels
        // through the LPARAM. Only visible popups owned directly by that window are handled.
        // Returning TRUE keeps the enumeration going.
        if (::GetWindow(popup, GW_OWNER) != reinterpret_cast<HWND>(ownerParam) ||
            !::IsWindowVisible(popup))
          return TRUE;
        ::EnumChildWindows(
            popup,
            [](HWND child, LPARAM) -> BOOL {
              ::SendMessageA(child, WM_IDLEUPDATECMDUI, TRUE, 0);
              // Every descendant of the popup is asked to update its command UI.
              return TRUE;
            },
            0);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(owner));
}

// On the first idle call (count 0, or less) the visible main window, its descendants and its owned
// popups refresh their command UI, and TRUE asks for another call. On the next call the temporary
// window map is freed and FALSE stops idle work.
BOOL CWinThread::OnIdle(LONG count) {
  if (count <= 0) {
    CWnd* main = GetMainWnd();
    if (main && main->GetSafeHwnd() && main->IsWindowVisible()) {
      main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
      UpdateOwnedPopups(main->m_hWnd);
    }
    return TRUE;
  }
  CWnd::DeleteTempMap();
  return FALSE;
}

// Idles until OnIdle declines, then pumps messages until the queue is empty.
int CWinThread::Run() {
  // Trace with an empty queue: OnIdle(0) updates the UI and returns TRUE; OnIdle(1) frees the
  // temporary map and returns FALSE; PumpMessage then blocks in GetMessage until a message
  // arrives.
  bool idle = true;
  LONG idleCount = 0;
  MSG peek;
  for (;;) {
    // PM_NOREMOVE only looks at the queue, so idle work runs just while no message is waiting.
    while (idle && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      BOOL more = FALSE;
      // Guard: idle work runs outside any window procedure.
      try {
        more = OnIdle(idleCount++);
      } catch (...) {
        AfxReportCurrentException();
      }
      // Idle work stays off until a message that IsIdleMessage accepts is pumped.
      if (!more) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      // A message that restarts idle work also resets the count, so the next OnIdle call does the
      // UI update again.
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// --- CWinApp ------------------------------------------------------------------------

CWinApp::CWinApp(const char* appName) {
  // The application takes over both globals, even if another thread object already claimed this
  // thread.
  g_app = this;
  t_thread = this;
  // This handle is the default until AfxWinMain stores the one it receives.
  m_hInstance = ::GetModuleHandleA(nullptr);
  m_strExeName = ModuleBaseName();
  // The application name comes from the argument, then from the AFX_IDS_APP_TITLE string resource,
  // then from the executable's base name.
  if (appName) {
    m_strAppName = appName;
  } else if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE)) {
    m_strAppName = m_strExeName;
  }
  // A bare file name makes the private-profile functions look in the Windows folder.
  // SetRegistryKey later replaces this with the plain application name.
  m_strProfileName = m_strAppName + ".INI";
}

// Atoms are deleted here only if SaveSessionEnd has not already released and zeroed them.
CWinApp::~CWinApp() {
  delete m_pDocManager;
  delete m_pRecentFileList;
  if (m_atomApp) ::GlobalDeleteAtom(m_atomApp);
  if (m_atomSystemTopic) ::GlobalDeleteAtom(m_atomSystemTopic);
  if (m_hDevMode) ::GlobalFree(m_hDevMode);
  if (m_hDevNames) ::GlobalFree(m_hDevNames);
  if (g_app == this) g_app = nullptr;
}

// The recent-file list and atoms are saved and released before OLE shuts down; the exit code is
// WM_QUIT's wParam.
int CWinApp::ExitInstance() {
  SaveSessionEnd();
  AfxOleTerm();
  return CWinThread::ExitInstance();
}

void CWinApp::SaveSessionEnd() {
  if (m_pRecentFileList) SaveStdProfileSettings();
  // Global atoms outlive the process: give them back here, since the
  // program may end without running its destructors.
  if (m_atomApp) ::GlobalDeleteAtom(m_atomApp);
  if (m_atomSystemTopic) ::GlobalDeleteAtom(m_atomSystemTopic);
  // Zeroing the atoms keeps the destructor from deleting them a second time.
  m_atomApp = m_atomSystemTopic = 0;
}

// The posted WM_QUIT makes the first PumpMessage return FALSE, so Run returns 0 at once.
int CWinApp::Run() {
  // Nothing to show and nobody to serve: end at once.
  if (!m_pMainWnd && !m_bRunEmbedded && !m_bRunAutomated) ::PostQuitMessage(0);
  return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }

// A default icon is added only when the caller chose none. For example, MB_YESNO gets a question
// mark and MB_RETRYCANCEL gets no icon.
int CWinApp::DoMessageBox(const char* prompt, UINT type, UINT) {
  if ((type & MB_ICONMASK) == 0) {
    switch (type & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL: type |= MB_ICONEXCLAMATION; break;
      case MB_YESNO:
      case MB_YESNOCANCEL: type |= MB_ICONQUESTION; break;
      default: break;
    }
  }
  HWND owner = nullptr;
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd() && main->IsWindowVisible())
    owner = ::GetLastActivePopup(main->GetSafeHwnd());
  return ShowMessageBox(owner, prompt, m_strAppName, type);
}

// --- documents (handed to the document manager) ----------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  // The document manager is created lazily by AddDocTemplate, DoPromptFileName and OnFileOpen; the
  // other document calls fall back to a default while it is null.
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(docTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  // Precondition: pos must come from GetFirstDocTemplatePosition. That returns null when no
  // manager exists, so a normal loop never reaches this call without one.
  return m_pDocManager->GetNextDocTemplate(pos);
}

CDocument* CWinApp::OpenDocumentFile(const char* fileName) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(fileName) : nullptr;
}

void CWinApp::AddToRecentFileList(const char* pathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(pathName);
}

// With no document manager there is nothing to save, so closing may go on.
BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL endSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(endSession);
}

int CWinApp::GetOpenDocumentCount() const {
  return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                               CDocTemplate* docTemplate) {
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  return m_pDocManager->DoPromptFileName(fileName, titleId, flags, openFileDialog, docTemplate);
}

void CWinApp::HideApplication() {
  // Owned popups are hidden first, then the main window.
  if (!m_pMainWnd || !m_pMainWnd->GetSafeHwnd()) return;
  ::ShowOwnedPopups(m_pMainWnd->GetSafeHwnd(), FALSE);
  m_pMainWnd->ShowWindow(SW_HIDE);
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->OnFileOpen();
}

// The chosen printer stays for the print jobs that follow.
void CWinApp::OnFilePrintSetup() {
  // PD_PRINTSETUP shows only the printer setup dialog. It starts from the printer blocks the
  // application already holds, if any, which the destructor frees.
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
  pd.Flags = PD_PRINTSETUP;
  pd.hDevMode = m_hDevMode;
  pd.hDevNames = m_hDevNames;
  AfxPrintDlg(&pd);
  m_hDevMode = pd.hDevMode;  // the dialog may have replaced the blocks
  m_hDevNames = pd.hDevNames;
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// Replaces the placeholder item (or the previous entries) with one item per
// recent file; with an empty list the placeholder shows, disabled.
void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
  // Without a menu, as for a toolbar button, the command is only enabled when the list has
  // entries.
  if (!m_pRecentFileList || !cmdUI->m_pMenu) {
    cmdUI->Enable(m_pRecentFileList && m_pRecentFileList->GetCount() > 0);
    return;
  }
  HMENU menu = cmdUI->m_pMenu;
  // The placeholder's text is captured on the first call, so it can be put back whenever the list
  // empties.
  if (recentMenuText_.IsEmpty()) {
    char text[256] = {};
    ::GetMenuStringA(menu, cmdUI->m_nIndex, text, sizeof text, MF_BYPOSITION);
    recentMenuText_ = text;
  }
  // Deleting by command id over the whole capacity removes both the placeholder, which carries
  // m_nID, and any entries inserted before.
  for (int i = 0; i < m_pRecentFileList->GetSize(); ++i)
    ::DeleteMenu(menu, cmdUI->m_nID + i, MF_BYCOMMAND);
  const int count = m_pRecentFileList->GetCount();
  if (count == 0) {
    ::InsertMenuA(menu, cmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, cmdUI->m_nID,
                  recentMenuText_);
    return;
  }
  char folder[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, folder);
  // The entries take consecutive positions and ids. For example, three files at index 5 fill
  // positions 5, 6 and 7 with ids ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE1 + 2.
  for (int i = 0; i < count; ++i)
    ::InsertMenuA(menu, cmdUI->m_nIndex + i, MF_BYPOSITION | MF_STRING, cmdUI->m_nID + i,
                  m_pRecentFileList->GetMenuText(i, folder));
  // Leaves the index on the last inserted item (5 + 3 - 1 = 7 in the example) and marks enabling
  // as already handled.
  cmdUI->m_nIndex += count - 1;
  cmdUI->m_bEnableChanged = TRUE;
}

// A recent file that no longer opens leaves the list.
BOOL CWinApp::OnOpenRecentFile(UINT id) {
  if (!m_pRecentFileList) return FALSE;
  // The message map only routes ids ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE16 here, giving a
  // zero-based index from 0 to 15.
  const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
  const CString path = (*m_pRecentFileList)[index];
  // An empty slot returns FALSE, leaving the command unhandled.
  if (path.IsEmpty()) return FALSE;
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
  return TRUE;
}

// --- shell --------------------------------------------------------------------------

void CWinApp::EnableShellOpen() {
  // These are the DDE application name (the executable's base name) and its "system" topic;
  // SaveSessionEnd releases them.
  if (!m_atomApp) m_atomApp = ::GlobalAddAtomA(m_strExeName);
  if (!m_atomSystemTopic) m_atomSystemTopic = ::GlobalAddAtomA("system");
}

void CWinApp::RegisterShellFileTypes(BOOL compatible) {
  if (m_pDocManager) m_pDocManager->RegisterShellFileTypes(compatible);
}

void CWinApp::UnregisterShellFileTypes() {
  if (m_pDocManager) m_pDocManager->UnregisterShellFileTypes();
}

BOOL CWinApp::OnDDECommand(char* command) {
  return m_pDocManager ? m_pDocManager->OnDDECommand(command) : FALSE;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  // __argc and __argv are the C runtime's copies of the parsed command line.
  info.ParseArguments(__argc, __argv);
}

// Carries out the shell command; FALSE ends the program (a failed open,
// printing, registering and unregistering).
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  // The flags are stored before the switch so that Run sees them and does not quit when there is
  // no main window.
  m_bRunEmbedded = info.m_bRunEmbedded;
  m_bRunAutomated = info.m_bRunAutomated;
  // Started by OLE: the server's life belongs to its containers.
  if (m_bRunEmbedded || m_bRunAutomated) AfxOleSetUserCtrl(FALSE);
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // Routing ID_FILE_NEW through the command maps lets an overriding handler run first;
      // OnFileNew is the fallback. Success means a main window now exists.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // The window stays hidden while printing, and FALSE ends the program afterwards.
      m_nCmdShow = SW_HIDE;
      if (OpenDocumentFile(info.m_strFileName) && m_pMainWnd)
        m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
      return FALSE;
    case CCommandLineInfo::FileDDE:
      // The frame stays hidden until a DDE command shows it.
      m_nCmdShow = SW_HIDE;
      return TRUE;
    case CCommandLineInfo::AppRegister:
      RegisterShellFileTypes(TRUE);
      return FALSE;
    case CCommandLineInfo::AppUnregister:
      UnregisterShellFileTypes();
      return FALSE;
    default:
      return TRUE;
  }
}

// --- profile ----------------------------------------------------------------------------

void CWinApp::SetRegistryKey(const char* key) {
  m_strRegistryKey = key;
  // With a registry key set, the profile name becomes the registry subkey name, so values live
  // under Software\key\application name.
  m_strProfileName = m_strAppName;
}

void CWinApp::SetRegistryKey(UINT id) {
  CString key;
  key.LoadString(id);
  SetRegistryKey(key);
}

HKEY CWinApp::GetAppRegistryKey() {
  const CString path = "Software\\" + m_strRegistryKey + "\\" + m_strProfileName;
  HKEY key = nullptr;
  // The key is created if it is missing. The caller must close it.
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

HKEY CWinApp::GetSectionKey(const char* section) {
  // The application key is only needed to open the section, so it is closed right away.
  HKEY app = GetAppRegistryKey();
  if (!app) return nullptr;
  HKEY key = nullptr;
  const LONG status = ::RegCreateKeyExA(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  ::RegCloseKey(app);
  return status == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
  // An empty registry key means the INI file named by m_strProfileName is used.
  if (m_strRegistryKey.IsEmpty())
    return ::GetPrivateProfileIntA(section, entry, defaultValue, m_strProfileName);
  HKEY key = GetSectionKey(section);
  if (!key) return static_cast<UINT>(defaultValue);
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  const LONG status =
      ::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  ::RegCloseKey(key);
  // A value of any type other than REG_DWORD, or a missing one, yields the default.
  return status == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(defaultValue);
}

CString CWinApp::GetProfileString(const char* section, const char* entry,
                                  const char* defaultValue) {
  const CString fallback(defaultValue);
  if (m_strRegistryKey.IsEmpty()) {
    // An INI value longer than the buffer is cut off to fit.
    char buffer[4096];
    ::GetPrivateProfileStringA(section, entry, fallback, buffer, sizeof buffer, m_strProfileName);
    return buffer;
  }
  HKEY key = GetSectionKey(section);
  if (!key) return fallback;
  DWORD type = 0;
  DWORD size = 0;
  CString value = fallback;
  // The first query only learns the size. Only REG_SZ is accepted, so any other type returns the
  // default.
  if (::RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    CString read;
    // One extra byte leaves room for the terminator written below.
    char* buffer = read.GetBuffer(static_cast<int>(size) + 1);
    if (::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
        ERROR_SUCCESS) {
      buffer[size] = '\0';  // the stored value need not be terminated
      read.ReleaseBuffer();
      value = read;
    }
  }
  ::RegCloseKey(key);
  return value;
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  if (m_strRegistryKey.IsEmpty()) {
    CString text;
    text.Format("%d", value);
    // INI files hold the number as decimal text.
    return ::WritePrivateProfileStringA(section, entry, text, m_strProfileName);
  }
  HKEY key = GetSectionKey(section);
  if (!key) return FALSE;
  const DWORD data = static_cast<DWORD>(value);
  const LONG status = ::RegSetValueExA(key, entry, 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&data), sizeof data);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  if (m_strRegistryKey.IsEmpty())
    return ::WritePrivateProfileStringA(section, entry, value, m_strProfileName);
  // A null entry deletes the whole section with all its subkeys; a section that is already missing
  // counts as success.
  if (!entry) {
    HKEY app = GetAppRegistryKey();
    if (!app) return FALSE;
    const LONG status = ::RegDeleteTreeA(app, section);
    ::RegCloseKey(app);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  HKEY key = GetSectionKey(section);
  if (!key) return FALSE;
  LONG status;
  // A null value deletes the entry, and one that is already absent counts as deleted.
  if (!value) {
    status = ::RegDeleteValueA(key, entry);
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  } else {
    // The stored size includes the terminating null.
    status = ::RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                              static_cast<DWORD>(lstrlenA(value) + 1));
  }
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT maxMRU) {
  // Zero creates no list, so the recent-file menu is only disabled. Sizes above 16 are clamped to
  // match the sixteen command ids.
  if (maxMRU == 0) return;
  // A second call replaces the earlier list and rereads it.
  delete m_pRecentFileList;
  m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d",
                                          static_cast<int>(maxMRU > 16 ? 16 : maxMRU));
  m_pRecentFileList->ReadList(
      [this](const char* section, const char* entry) { return GetProfileString(section, entry); });
}

void CWinApp::SaveStdProfileSettings() {
  if (!m_pRecentFileList) return;
  m_pRecentFileList->WriteList([this](const char* section, const char* entry, const char* value) {
    // An empty value becomes null, so empty slots are deleted instead of stored as empty strings.
    WriteProfileString(section, entry, *value ? value : nullptr);
  });
}

// --- the program's start ------------------------------------------------------------------

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int cmdShow) {
  // The application object must already be constructed, since its constructor sets g_app;
  // otherwise WinMain returns -1.
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->m_hInstance = instance;
  app->m_lpCmdLine = commandLine;
  app->m_nCmdShow = cmdShow;
  int code = -1;
  // Guard: nothing may leave WinMain as an exception.
  try {
    // When initialization fails, any main window is destroyed and ExitInstance still runs, which
    // saves the recent-file list and frees the atoms.
    if (!app->InitInstance()) {
      if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) app->m_pMainWnd->DestroyWindow();
      return app->ExitInstance();
    }
    code = app->Run();
  } catch (...) {
    AfxReportCurrentException();
  }
  // An exception leaves the code at -1.
  return code;
}
