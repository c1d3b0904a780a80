// CWnd: the window procedure, handle maps, creation hook, dispatch and
// reflection, and the thin wrappers.
#include "framework/Wnd.h"

#include <new>
#include <stdexcept>
#include <unordered_map>

#include "framework/App.h"
#include "framework/DataExchange.h"
#include "framework/Frame.h"
#include "framework/MessageBox.h"
#include "framework/OleControl.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// Everything the window layer keeps per thread, made on first use and
// freed by CWnd::DeleteThreadState. It is held through a plain pointer: with
// the toolchain's emulated thread-local storage, a thread_local object's
// destructor runs after its storage has been freed when a thread other
// than the first ends.
struct ThreadWndState {
  // Windows bound by Attach. Nothing in this file deletes these objects, and an entry stays until
  // Detach.
  std::unordered_map<HWND, CWnd*> permanent;
  std::unordered_map<HWND, CWnd*> temporary;  // owned
  // Set by AfxHookWindowCreate and cleared by the CBT hook at the first HCBT_CREATEWND, so each
  // call binds at most one window.
  CWnd* creating = nullptr;
  // Installed on the first AfxHookWindowCreate of the thread and removed only by
  // DeleteThreadState. While `creating` is null, the hook just passes every event on.
  HHOOK cbtHook = nullptr;
  MSG current{};  // the message being dispatched
};

// Stays null until State() first runs. DeleteTempMap and DeleteThreadState read it directly, so
// they never allocate state for a thread that had none.
thread_local ThreadWndState* t_wndState = nullptr;

ThreadWndState& State() {
  if (!t_wndState) t_wndState = new ThreadWndState;
  return *t_wndState;
}

// WM_CTLCOLORMSGBOX through WM_CTLCOLORSTATIC are seven consecutive messages, so one range test
// covers them all. Subtracting WM_CTLCOLORMSGBOX gives the CTLCOLOR_ kind: for example,
// WM_CTLCOLOREDIT gives 1, which is CTLCOLOR_EDIT.
bool IsCtlColor(UINT message) {
  return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// Offers a parent's message to the child control's own object.
BOOL ReflectToChild(const CWnd* parent, HWND child, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT* result) {
  // Only a permanently bound control is asked, so a foreign control never gets a temporary object
  // here. The parent test stops a window from handling its own message a second time as a
  // reflection.
  CWnd* control = CWnd::FromHandlePermanent(child);
  if (!control || control == parent) return FALSE;
  return control->OnChildNotify(message, wParam, lParam, result);
}

// What a handler that threw answers: creation must fail, the rest says 0.
LRESULT ResultAfterException(UINT message) {
  // Returning -1 from WM_CREATE makes CreateWindowEx destroy the window and return null.
  if (message == WM_CREATE) return -1;
  return 0;
}

}  // namespace

// --- window procedure and hook -------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A window without a bound object gets plain default processing, for example after Detach.
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (!wnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  // Saved and restored so that a handler which sends another message still sees its own message in
  // Default() once the nested send returns.
  const MSG saved = State().current;
  State().current = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  // Guard: no exception may unwind through the system's message dispatch.
  try {
    result = wnd->WindowProc(message, wParam, lParam);
  } catch (...) {
    AfxReportCurrentException();
    result = ResultAfterException(message);
  }
  // This is reached after an exception too, because the catch block ends normally.
  State().current = saved;
  // The object may have been deleted by now unless the window is still bound.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == wnd) wnd->OnNcDestroy();
  return result;
}

LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam) {
  // HCBT_CREATEWND comes before WM_NCCREATE, so the object is bound before the window's first
  // message. Clearing `creating` first keeps a window created during this one's creation from
  // binding to the same object.
  if (code == HCBT_CREATEWND && State().creating) {
    CWnd* wnd = State().creating;
    State().creating = nullptr;
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    wnd->Attach(hWnd);
    auto old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    // A class procedure other than AfxWndProc, such as DefWindowProcA from AfxRegisterWndClass or
    // a system class, is replaced. It is kept in m_pfnSuper so that DefWindowProc still reaches
    // it.
    if (old != AfxWndProc) {
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
      wnd->m_pfnSuper = old;
    }
  }
  // Chained for every code, whether or not a window was bound.
  return ::CallNextHookEx(State().cbtHook, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* wnd) {
  // A second call before any window is created simply replaces the pending object.
  if (!State().cbtHook)
    State().cbtHook = ::SetWindowsHookExA(WH_CBT, AfxCbtHook, nullptr, ::GetCurrentThreadId());
  State().creating = wnd;
}

bool AfxUnhookWindowCreate() {
  // The hook clears the pointer when it binds, so a pointer that is still set means no window
  // reached HCBT_CREATEWND. Clearing it keeps that object from binding to the next window this
  // thread creates.
  const bool bound = State().creating == nullptr;
  State().creating = nullptr;
  return bound;
}

void AfxReportCurrentException() {
  CString text;
  try {
    // Rethrows the exception in flight so its type can be tested. Called outside a catch block,
    // this ends the program through std::terminate.
    throw;
  } catch (const CUserException&) {
    return;  // the user has been told already
  } catch (const CException& e) {
    text = e.GetErrorMessage();
  } catch (const std::bad_alloc&) {
    text = AfxLoadString(AFX_IDP_OUT_OF_MEMORY);
  } catch (const std::exception& e) {
    text = AfxFormatResource(AFX_IDP_UNEXPECTED_ERROR_NAMED, e.what());
  } catch (...) {
  }
  // An unknown exception type, or a CException with an empty message, falls back to the generic
  // text.
  if (text.IsEmpty()) text = AfxLoadString(AFX_IDP_UNEXPECTED_ERROR);
  // Guard: a failing report must not throw out of the dispatcher either.
  try {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  } catch (...) {
  }
}

CObject* AfxCreateObjectOf(const CRuntimeClass* runtimeClass, const CRuntimeClass* kind) {
  // A null class, or a class whose CreateObject gives null, yields null. An object of the wrong
  // kind is deleted.
  CObject* object = runtimeClass ? runtimeClass->CreateObject() : nullptr;
  if (object && !object->IsKindOf(kind)) {
    delete object;
    return nullptr;
  }
  return object;
}

HINSTANCE AfxGetResourceInstance() {
  HINSTANCE instance = AfxGetResourceHandle();
  // Falls back to the program's own module when no resource handle is set.
  return instance ? instance : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxFindResourceHandle(const char* name, const char* type) {
  HINSTANCE instance = AfxGetResourceInstance();
  // When the resource module lacks this resource, the program instance is used instead.
  if (::FindResourceA(instance, name, type)) return instance;
  return AfxGetInstanceHandle();
}

const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  // The returned name lives in this thread's buffer, and the next call on the same thread
  // overwrites it. Callers must register or create the window before calling again.
  thread_local char name[96];
  // The class name encodes all four attributes, so equal attribute sets share one class, and
  // GetClassInfoA finds the earlier registration.
  wsprintfA(name, "Ovelin:%x:%p:%p:%p", classStyle, cursor, background, icon);
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  if (::GetClassInfoA(instance, name, &wc)) return name;
  wc.style = classStyle;
  wc.lpfnWndProc = ::DefWindowProcA;  // replaced by AfxWndProc when bound
  wc.hInstance = instance;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  // A failed registration throws rather than returning a name that does not exist.
  if (!::RegisterClassA(&wc)) AfxThrowResourceException();
  return name;
}

BOOL AfxWalkPreTranslateTree(HWND stop, MSG* msg) {
  // Walks from the message's own window up through GetParent, which gives the owner for a
  // top-level popup. Unbound windows are skipped but the walk continues, `stop` is offered the
  // message before the loop ends, and a null `stop` walks to the top.
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    if (h == stop) break;
  }
  return FALSE;
}

// --- handle maps --------------------------------------------------------------

CWnd::~CWnd() {
  // Destroys the window only while this object is still its bound one. This runs in the base
  // destructor, so by then derived parts are gone and the destruction messages reach only CWnd's
  // own handling.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  const auto it = State().permanent.find(hWnd);
  return it == State().permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hWnd)) return wnd;
  // operator[] inserts a null entry, which is then filled. Each foreign handle gets at most one
  // temporary object until DeleteTempMap.
  CWnd*& temp = State().temporary[hWnd];
  if (!temp) {
    temp = new CWnd;
    temp->m_hWnd = hWnd;
  }
  return temp;
}

void CWnd::DeleteTempMap() {
  if (!t_wndState) return;
  for (auto& [hWnd, wnd] : t_wndState->temporary) {
    // Clearing the handle first means ~CWnd sees no window and leaves the foreign window alone.
    wnd->m_hWnd = nullptr;
    delete wnd;
  }
  t_wndState->temporary.clear();
}

void CWnd::DeleteThreadState() {
  DeleteTempMap();
  // The hook is removed before the state is freed; the next State() call on this thread starts
  // from empty maps.
  if (t_wndState && t_wndState->cbtHook) ::UnhookWindowsHookEx(t_wndState->cbtHook);
  delete t_wndState;
  t_wndState = nullptr;
}

BOOL CWnd::Attach(HWND hWnd) {
  // Fails for a null handle or one already bound to any object.
  if (!hWnd || FromHandlePermanent(hWnd)) return FALSE;
  // A temporary object for the same window would go stale: drop it.
  const auto temp = State().temporary.find(hWnd);
  if (temp != State().temporary.end()) {
    temp->second->m_hWnd = nullptr;
    delete temp->second;
    State().temporary.erase(temp);
  }
  // From here on, FromHandle and AfxWndProc find this object for the handle.
  State().permanent[hWnd] = this;
  m_hWnd = hWnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  // The window procedure is left as it is, so AfxWndProc then treats the window as unbound and
  // calls DefWindowProcA. UnsubclassWindow restores the procedure first.
  if (hWnd) State().permanent.erase(hWnd);
  m_hWnd = nullptr;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  // Attached first, so PreSubclassWindow already sees m_hWnd and the map entry. The procedure is
  // swapped only afterwards.
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  // Re-subclassing a window that already runs AfxWndProc keeps the earlier m_pfnSuper.
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND control = ::GetDlgItem(parent->GetSafeHwnd(), static_cast<int>(id));
  // Fails when the parent has no child with this id.
  return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
  // Restores only a procedure that was saved; a window created through AfxWndProc keeps it.
  if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// The last message: unbind, end the program with its main window, and let
// the object clean up after itself.
void CWnd::OnNcDestroy() {
  CWinThread* thread = AfxGetThread();
  // Only the main window of the application's own thread posts WM_QUIT. Another thread's main
  // window pointer is just cleared.
  if (thread && thread->m_pMainWnd == this) {
    CWinApp* app = AfxGetApp();
    if (app && static_cast<CWinThread*>(app) == thread) ::PostQuitMessage(0);
    thread->m_pMainWnd = nullptr;
  }
  // Puts the window's own procedure back, so any later messages go there and not to an unbound
  // AfxWndProc.
  if (m_pfnSuper && ::IsWindow(m_hWnd))
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  Detach();
  // Comes last because a derived class may delete the object here; nothing touches members
  // afterwards.
  PostNcDestroy();
}

// --- creation -------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  // The default class gives double-click messages, the arrow cursor and the system window colour;
  // a system colour is passed as a class brush by adding 1.
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU idOrMenu, void* param) {
  // CREATESTRUCTA declares its members in this order: lpCreateParams, hInstance, hMenu,
  // hwndParent, cy, cx, y, x, style, lpszName, lpszClass, dwExStyle. That is why the arguments
  // appear reversed.
  CREATESTRUCTA cs{param, ::GetModuleHandleA(nullptr), idOrMenu,   parent,    height, width, y,
                   x,     static_cast<LONG>(style),    windowName, className, exStyle};
  if (!PreCreateWindow(cs)) {
    // A refused creation still calls PostNcDestroy, so an object that deletes itself there cleans
    // up as if the window had been destroyed.
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  HWND hWnd =
      ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                        cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // Runs whether or not creation succeeded, so a failed call leaves no pending object.
  AfxUnhookWindowCreate();
  // Binding already happened in the hook. A WM_CREATE answer of -1 yields a null handle here, and
  // by then the object has been detached through WM_NCDESTROY.
  return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* param) {
  // The rectangle becomes origin and size: {10, 20, 110, 70} gives x 10, y 20, width 100, height
  // 50. For a child window, the id travels in the menu argument.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* context) {
  // WS_CHILD is always added, so Create makes only child windows.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// --- dispatch ----------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The message map comes first; only an unhandled message gets default processing.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window's own procedure is reached through CallWindowProcA, the documented way to
  // call a saved window procedure value.
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  // Replays the message AfxWndProc recorded for the current dispatch, with its original
  // parameters.
  const MSG& msg = State().current;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// Commands and notifications go to OnCommand/OnNotify; control messages are
// offered to the control first; everything else is looked up in the map.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A hosting control site sees every message first; its answer does not affect dispatch.
  if (m_pCtrlSite) AfxControlSiteMessage(this, message, wParam, lParam);
  UINT key = message;
  UINT id = 0;
  switch (message) {
    case WM_COMMAND:
      // A handled WM_COMMAND answers 0; an unhandled one goes on to DefWindowProc.
      if (!OnCommand(wParam, lParam)) return FALSE;
      *result = 0;
      return TRUE;
    case WM_NOTIFY: return OnNotify(wParam, lParam, result);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // An owner-drawn menu has no child window, so only controls are reflected. WM_MEASUREITEM
      // carries no handle, so the control is found by its id.
      if (item->CtlType != ODT_MENU &&
          ReflectToChild(this, item->hwndItem, message, wParam, lParam, result))
        return TRUE;
      break;
    }
    case WM_MEASUREITEM: {
      const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      if (item->CtlType != ODT_MENU &&
          ReflectToChild(this, ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID)), message, wParam,
                         lParam, result))
        return TRUE;
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // lParam is null for the window's own standard scroll bars, which are never reflected.
      if (lParam &&
          ReflectToChild(this, reinterpret_cast<HWND>(lParam), message, wParam, lParam, result))
        return TRUE;
      break;
    default:
      if (IsCtlColor(message)) {
        if (ReflectToChild(this, reinterpret_cast<HWND>(lParam), message, wParam, lParam, result))
          return TRUE;
        // All seven colour messages share one map key, and the kind goes to the handler as nID:
        // WM_CTLCOLORBTN gives 3, which is CTLCOLOR_BTN.
        key = AFX_WM_CTLCOLOR;
        id = message - WM_CTLCOLORMSGBOX;
      }
      break;
  }
  // Commands and notifications never get here, so only the key is matched.
  const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), key, 0, 0);
  if (!entry) return FALSE;
  AFX_MSGCALL call{message, wParam, lParam, id, nullptr, 0};
  // Any entry found counts as handled; the handler's return value is ignored here. The result is
  // what the thunk stored, or 0.
  entry->pfn(this, call);
  *result = call.result;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  int code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  // Menus and accelerators send a null lParam; a control's notification is offered to the control
  // first.
  if (control) {
    LRESULT ignored = 0;
    // WM_COMMAND has no result, so the reflected answer is dropped.
    if (ReflectToChild(this, control, WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
  } else {
    code = CN_COMMAND;  // menu or accelerator
    // A command disabled by its update handler must not run from an
    // accelerator either.
    CTestCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // A disabled command is swallowed: TRUE keeps it from reaching DefWindowProc as well.
    if (!state.m_bEnabled) return TRUE;
  }
  // For a control, `code` is still its notification code from the high word, so the parent's
  // command map sees the id and that code.
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // A notification without a source window is not reflected.
  if (header->hwndFrom && ReflectToChild(this, header->hwndFrom, WM_NOTIFY, 0, lParam, result))
    return TRUE;
  AFX_NOTIFY notify{result, header};
  // The notification code goes in the low word and WM_NOTIFY in the high word, keeping these
  // entries apart from WM_COMMAND codes. For example, NM_CLICK gives 0x004EFFFE.
  return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(header->code, WM_NOTIFY), &notify,
                  nullptr);
}

// Looks for a reflected-message entry for what the parent received.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  UINT key = message;
  UINT code = 0;
  UINT id = 0;
  // Reflected entries are keyed at WM_REFLECT_BASE plus the message, with the notification code as
  // a second key: BN_CLICKED gives 0, and WM_NOTIFY gives the low word of its code.
  if (message == WM_COMMAND) {
    code = HIWORD(wParam);
  } else if (message == WM_NOTIFY) {
    code = LOWORD(reinterpret_cast<NMHDR*>(lParam)->code);
  } else if (IsCtlColor(message)) {
    key = AFX_WM_CTLCOLOR;
    id = message - WM_CTLCOLORMSGBOX;
  }
  const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), WM_REFLECT_BASE + key, code, 0);
  if (!entry) return FALSE;
  AFX_MSGCALL call{message, wParam, lParam, id, nullptr, 0};
  // Unlike OnWndMsg, the handler's own return value decides whether the parent still gets the
  // message.
  const bool handled = entry->pfn(this, call);
  if (result) *result = call.result;
  return handled;
}

// The default answer to a colour message is a brush handle returned as the message result.
HBRUSH CWnd::OnCtlColor(HDC, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// --- modal loops ----------------------------------------------------------------------

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) && ::IsWindow(m_hWnd); }

void CWnd::EndModalLoop(int result) {
  // The result is stored even when no loop runs.
  m_nModalResult = result;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
  }
}

void CWnd::ShowModalWindow() {
  // Acts only while the window is hidden and its loop is still running.
  if (!m_hWnd || IsWindowVisible() || !ContinueModal()) return;
  ShowWindow(SW_SHOWNORMAL);
  UpdateWindow();
}

// Pumps messages until EndModalLoop; shows the window at the first idle
// moment. A WM_QUIT ends the loop with -1 and is posted again for the caller.
int CWnd::RunModalLoop() {
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  bool idle = true;
  LONG idleCount = 0;
  MSG msg;
  while (ContinueModal()) {
    // PM_NOREMOVE only tests the queue. On the first empty pass the window is shown and kicked
    // once; the next empty pass falls through to AfxPumpMessage, which waits.
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      ShowModalWindow();
      if (idle) {
        ::SendMessageA(m_hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++);
        idle = false;
        continue;
      }
    }
    // A false return ends the loop with -1, and the quit is posted again so the caller's own loop
    // also ends.
    if (!AfxPumpMessage()) {
      ::PostQuitMessage(0);
      m_nModalResult = -1;
      break;
    }
    // Paint and timer messages come only once nothing else waits: the
    // dialog shows then too, so a window that keeps repainting or a
    // periodic timer cannot keep it hidden.
    const UINT pumped = AfxLastPumpedMessage()->message;
    if (pumped == WM_PAINT || pumped == WM_TIMER || pumped == 0x0118) ShowModalWindow();
    // A message that counts as activity rearms the idle kick.
    if (AfxIsIdleMessage(AfxLastPumpedMessage())) {
      idle = true;
      idleCount = 0;
    }
  }
  // Cleared however the loop ended: by EndModalLoop, by the window being destroyed, or by a quit.
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}

// --- data exchange and update-UI -------------------------------------------------------

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    // A CUserException means validation failed; other exceptions pass on to the caller.
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
  CCmdUI state;
  // Only direct children are visited, in z-order.
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (id == 0 || id == 0xFFFF) continue;
    // May be a temporary object, freed at the next DeleteTempMap.
    state.m_pOther = FromHandle(child);
    state.m_nID = id;
    // Check boxes and group boxes that run themselves stay enabled.
    BOOL disable = disableIfNoHandler;
    const auto dlgCode = ::SendMessageA(child, WM_GETDLGCODE, 0, 0);
    // Only buttons can be disabled for lack of a handler; other controls keep their state.
    if (!(dlgCode & DLGC_BUTTON)) {
      disable = FALSE;
    } else {
      const DWORD type = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE)) & BS_TYPEMASK;
      if (type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_GROUPBOX ||
          type == BS_AUTORADIOBUTTON)
        disable = FALSE;
    }
    state.DoUpdate(target, disable);
  }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep,
                                    BOOL onlyPermanent) {
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
    // `onlyPermanent` limits who receives the message, but the walk still descends through unbound
    // children.
    if (!onlyPermanent || FromHandlePermanent(child))
      ::SendMessageA(child, message, wParam, lParam);
    if (deep && ::GetTopWindow(child)) {
      // A stack object lends the handle for the recursion without binding it. Clearing the handle
      // afterwards keeps ~CWnd away from the window.
      CWnd relay;
      relay.m_hWnd = child;
      relay.SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
      relay.m_hWnd = nullptr;
    }
  }
}

// --- relatives -------------------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// Pointers from FromHandle may be temporary objects, valid only until the next DeleteTempMap, so
// they should not be stored.
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
// Returns the window that had the focus before.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

int CWnd::SetDlgCtrlID(int id) {
  // Returns the previous id.
  return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, id));
}

CFrameWnd* CWnd::GetParentFrame() const {
  // The walk starts at the parent, so a frame never returns itself; unbound windows are skipped.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* wnd = FromHandlePermanent(h);
    if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(wnd);
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd))
                         ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this))
                         : GetParentFrame();
  // Climbs frame by frame until a frame has no parent frame; the result is the outermost frame.
  while (frame) {
    CFrameWnd* up = frame->GetParentFrame();
    if (!up) break;
    frame = up;
  }
  return frame;
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  while (h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}

// --- wrappers ---------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }

CString AfxGetWindowText(HWND hWnd) {
  CString text;
  const int length = ::GetWindowTextLengthA(hWnd);
  // One extra byte for the terminator.
  char* buffer = text.GetBuffer(length + 1);
  const int got = ::GetWindowTextA(hWnd, buffer, length + 1);
  // GetWindowTextA's count sets the length, since the length asked for first may be larger. A
  // failure gives an empty string.
  text.ReleaseBuffer(got > 0 ? got : 0);
  return text;
}

CString CWnd::GetWindowText() const { return AfxGetWindowText(m_hWnd); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
  MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
}

// Centres a child in its parent, a top-level window over its owner (or the
// alternate owner) or else on the work area; never pushes it off the screen.
void CWnd::CenterWindow(CWnd* alternateOwner) {
  CRect self;
  GetWindowRect(&self);
  CRect area;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  CRect around = area;
  const bool child = (GetStyle() & WS_CHILD) != 0;
  HWND owner = alternateOwner ? alternateOwner->m_hWnd
                              : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
  // A child is centred in its parent's client area, which also becomes the limit, matching the
  // child coordinates SetWindowPos takes.
  if (child && owner) {
    ::GetClientRect(owner, &around);
    area = around;
  } else if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &around);
  }
  int x = around.left + (around.Width() - self.Width()) / 2;
  int y = around.top + (around.Height() - self.Height()) / 2;
  // With a 400-wide window, an owner spanning 1600 to 2000 and a work area ending at 1920, x
  // starts at 1600 and is moved back to 1520.
  if (x + self.Width() > area.right) x = area.right - self.Width();
  if (y + self.Height() > area.bottom) y = area.bottom - self.Height();
  // Right and bottom are clamped first, then left and top, so a window larger than the area ends
  // aligned with its top-left corner.
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::ScreenToClient(RECT* rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::ClientToScreen(RECT* rect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

BOOL CWnd::RedrawWindow(const RECT* rect, HRGN region, UINT flags) {
  return ::RedrawWindow(m_hWnd, rect, region, flags);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
  return ::SetTimer(m_hWnd, id, elapse, proc);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const {
  return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
}

// Changes a style word; with `flags` the frame is told (SWP_FRAMECHANGED).
static BOOL ModifyStyleWord(HWND hWnd, int index, DWORD remove, DWORD add, UINT flags) {
  const auto old = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, index));
  const DWORD style = (old & ~remove) | add;
  // Nothing is written when the style would not change, and FALSE says so.
  if (style == old) return FALSE;
  ::SetWindowLongPtrA(hWnd, index, static_cast<LONG_PTR>(style));
  // For example, ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED) removes the caption and makes the
  // frame redraw.
  if (flags)
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  return ModifyStyleWord(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  return ModifyStyleWord(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

void CWnd::SetFont(HFONT font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

void CWnd::CheckRadioButton(int first, int last, int check) {
  ::CheckRadioButton(m_hWnd, first, last, check);
}

int CWnd::GetCheckedRadioButton(int first, int last) const {
  // Returns the first checked id in the inclusive range, or 0 when none is checked.
  for (int id = first; id <= last; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id)) return id;
  return 0;
}

CString CWnd::GetDlgItemText(int id) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  // A missing item gives an empty string.
  return item ? AfxGetWindowText(item) : CString();
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  text = GetDlgItemText(id);
  return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
  return ::SetScrollPos(m_hWnd, bar, pos, redraw);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
  ::GetScrollRange(m_hWnd, bar, minPos, maxPos);
}

BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw) {
  // The wrapper fills cbSize itself and returns TRUE whatever the call does.
  info->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, bar, info, redraw);
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const {
  info->cbSize = sizeof(SCROLLINFO);
  // The mask argument replaces any fMask the caller set.
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}

void CWnd::ScrollWindow(int dx, int dy, const RECT* rect, const RECT* clip) {
  ::ScrollWindow(m_hWnd, dx, dy, rect, clip);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  // With no caption given, the application name is used.
  const CString title = caption ? CString(caption) : AfxGetAppName();
  return ShowMessageBox(m_hWnd, text, title, type);
}
