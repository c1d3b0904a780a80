// CDialog.
#include "framework/Dialog.h"

#include "framework/App.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The numeric id is packed as a resource name and also kept as the help id; a dialog built from a
// name keeps help id 0.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)),
      m_pParentWnd(parent),
      m_nIDHelp(templateId) {}

CDialog::CDialog(const char* templateName, CWnd* parent)
    : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  // The window is destroyed only while the permanent handle map still ties it to this object, so a
  // handle bound to another wrapper is left alone.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CDialog::InitModalIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent) {
  // The pointer is stored, not the template, and it wins over any resource name when the dialog is
  // created; a null template gives FALSE.
  m_lpDialogTemplate = dialogTemplate;
  m_pParentWnd = parent;
  return dialogTemplate != nullptr;
}

const DLGTEMPLATE* AfxLoadDialogTemplate(const char* name) {
  if (!name) return nullptr;
  // A language module may lack a dialog: the program's own serves then.
  HINSTANCE instance = AfxGetResourceInstance();
  // The first lookup only picks the module; the second finds the resource in the chosen one, which
  // can still fail and give null.
  if (!::FindResourceA(instance, name, MAKEINTRESOURCEA(5))) instance = AfxGetInstanceHandle();
  HRSRC resource = ::FindResourceA(instance, name, MAKEINTRESOURCEA(5));  // RT_DIALOG
  HGLOBAL loaded = resource ? ::LoadResource(instance, resource) : nullptr;
  return loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
}

namespace {

// Moves past a text field of a template (a string, an ordinal, or empty),
// handing the string to `text` when asked.
const WORD* SkipTemplateText(const WORD* p, CString* text = nullptr) {
  // 0xFFFF marks an ordinal, so the marker and the ordinal take two words; otherwise the field is
  // a zero-ended UTF-16 string, and an empty field is its zero word alone.
  if (*p == 0xFFFF) return p + 2;
  const WORD* start = p;
  while (*p) ++p;
  if (text) {
    // Longer text is cut, and the last byte stays zero so the copy is always ended; an ordinal
    // field leaves `text` untouched.
    char narrow[1024] = {};
    ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(start),
                          static_cast<int>(p - start), narrow, sizeof narrow - 1, nullptr, nullptr);
    *text = narrow;
  }
  return p + 1;
}

const BYTE* AlignToDword(const WORD* p) {
  // Rounds up to a multiple of four: an address ending in 6 becomes 8 (6 + 3 = 9, low two bits
  // cleared), while one ending in 8 stays.
  return reinterpret_cast<const BYTE*>((reinterpret_cast<UINT_PTR>(p) + 3) & ~UINT_PTR{3});
}

}  // namespace

// Walks the DLGTEMPLATEEX header (menu, class, caption, font), then the
// DWORD-aligned items: their id at byte 20, class and text from byte 24.
CString AfxProgramDialogItemText(const char* name, int itemId) {
  HINSTANCE program = AfxGetInstanceHandle();
  HRSRC resource = ::FindResourceA(program, name, MAKEINTRESOURCEA(5));  // RT_DIALOG
  HGLOBAL loaded = resource ? ::LoadResource(program, resource) : nullptr;
  const auto* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
  const auto* words = reinterpret_cast<const WORD*>(bytes);
  // An extended template starts with version 1 and the 0xFFFF signature; a classic DLGTEMPLATE
  // gives an empty result.
  if (!bytes || words[0] != 1 || words[1] != 0xFFFF) return CString();
  // The style follows version, signature, help id and extended style (2 + 2 + 4 + 4 bytes); the
  // item count is the word at byte 16.
  const DWORD style = *reinterpret_cast<const DWORD*>(bytes + 12);
  const WORD items = words[8];
  // Byte 26 follows the count and the four position and size words; the three skips pass menu,
  // class and caption.
  const WORD* p = SkipTemplateText(SkipTemplateText(SkipTemplateText(words + 13)));
  // The font block begins with point size, weight, italic and charset (six bytes, three words)
  // before its face name.
  if (style & DS_SETFONT) p = SkipTemplateText(p + 3);
  for (WORD i = 0; i < items; ++i) {
    const BYTE* item = AlignToDword(p);
    CString text;
    // The inner call skips the item's class; the outer one reads its title.
    p = SkipTemplateText(SkipTemplateText(reinterpret_cast<const WORD*>(item + 24)), &text);
    // `p` points at the count of extra bytes: a count of 4 moves on six bytes, the count word plus
    // its data.
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p + 1) + *p);  // extra data
    // `p` has already moved past this item, so a mismatch continues with the next one.
    if (*reinterpret_cast<const int*>(item + 20) == itemId) return text;
  }
  return CString();
}

const DLGTEMPLATE* CDialog::LoadDialogTemplate() const {
  if (m_lpDialogTemplate) return m_lpDialogTemplate;
  return AfxLoadDialogTemplate(m_lpszTemplateName);
}

BOOL CDialog::CreateFromTemplate(const DLGTEMPLATE* dialogTemplate, HWND owner) {
  if (!dialogTemplate) return FALSE;
  AfxHookWindowCreate(this);
  HWND hWnd =
      ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), dialogTemplate, owner, AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  if (!hWnd) return FALSE;
  if (!m_hWnd) {  // the window exists but was not bound: do not leave it behind
    ::DestroyWindow(hWnd);
    return FALSE;
  }
  return TRUE;
}

HWND CDialog::PreModal() {
  HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  if (!owner) {
    CWnd* main = AfxGetMainWnd();
    owner = main ? main->GetSafeHwnd() : nullptr;
  }
  // A dialog is modal to a top-level window, never to a child.
  while (owner && (::GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
  return owner;
}

// Runs the dialog in a loop of its own; the owner stays disabled meanwhile.
INT_PTR CDialog::DoModal() {
  const DLGTEMPLATE* dialogTemplate = LoadDialogTemplate();
  if (!dialogTemplate) return -1;
  HWND owner = PreModal();
  // An owner that was already disabled stays disabled afterwards, since only what this call
  // disabled is enabled again.
  const bool disableOwner = owner && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  m_nModalResult = -1;
  // Set before creation, so an EndDialog during creation can clear it and skip the loop; the
  // result then comes from EndDialog.
  m_nFlags |= WF_CONTINUEMODAL;
  INT_PTR result = -1;
  // Guard: the owner must come back enabled whatever happens in between.
  try {
    if (CreateFromTemplate(dialogTemplate, owner)) {
      if (m_nFlags & WF_CONTINUEMODAL) RunModalLoop();
      result = m_nModalResult;
      // The dialog is hidden without activation changes before its owner is enabled and given the
      // activation back.
      if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
  } catch (...) {
    if (disableOwner) ::EnableWindow(owner, TRUE);
    if (m_hWnd) DestroyWindow();
    throw;
  }
  if (disableOwner) ::EnableWindow(owner, TRUE);
  if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
  if (m_hWnd) DestroyWindow();
  m_nFlags &= ~WF_CONTINUEMODAL;
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  return Create(MAKEINTRESOURCEA(templateId), parent);
}

BOOL CDialog::Create(const char* templateName, CWnd* parent) {
  m_lpszTemplateName = templateName;
  m_pParentWnd = parent;
  if (IS_INTRESOURCE(templateName))
    m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(templateName));
  // The parent's window is used as owner as it is, with no climb to a top-level window and no
  // main-window fallback.
  return CreateFromTemplate(LoadDialogTemplate(), parent ? parent->GetSafeHwnd() : nullptr);
}

void CDialog::EndDialog(int result) {
  // Inside a modal loop the loop is ended, otherwise ::EndDialog is called; the result is kept
  // either way for DoModal to return.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
    EndModalLoop(result);
  else if (m_hWnd)
    ::EndDialog(m_hWnd, result);
  m_nModalResult = result;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When moving the controls into the members fails, the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CWnd::DefWindowProc(message, wParam, lParam);
}

// Dialog keys (Tab, Enter, Esc, mnemonics) for this dialog's controls.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  // IsChild covers every descendant, so keys in nested controls are handled too; a nonzero result
  // means the message was consumed.
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return ::IsDialogMessageA(m_hWnd, msg);
}
