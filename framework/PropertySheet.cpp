// CPropertySheet and CPropertyPage.
#include "framework/PropertySheet.h"

#include "framework/App.h"

// Registers the page and the sheet with the runtime-class machinery, so the dynamic type checks of
// CDialog and CWnd know both classes.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// --- CPropertyPage ------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId) {
  // Setting dwSize lets the common controls tell which PROPSHEETPAGEA layout they are given.
  m_psp.dwSize = sizeof m_psp;
  // The program's own page when the language module lacks it.
  m_psp.hInstance = AfxFindResourceHandle(MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));
  m_psp.pszTemplate = MAKEINTRESOURCEA(templateId);
  // The title flag is set only when the caption string loads. DoModal and AddPage point pszTitle
  // at caption_ only when it is non-empty; LoadString leaves caption_ empty when the id is absent.
  if (captionId && caption_.LoadString(captionId)) {
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

CPropertyPage::CPropertyPage(const DLGTEMPLATE* dialogTemplate, const char* caption)
    : caption_(caption) {
  // The template is held by pointer and is not copied, so it must outlive the page.
  m_lpDialogTemplate = dialogTemplate;
  m_psp.dwSize = sizeof m_psp;
  // PSP_DLGINDIRECT makes the sheet build the page from pResource instead of pszTemplate.
  m_psp.dwFlags = PSP_DLGINDIRECT | (caption ? PSP_USETITLE : 0);
  m_psp.hInstance = AfxGetInstanceHandle();
  m_psp.pResource = dialogTemplate;
}

// Binds the page window to its object when the sheet creates it; every
// later message reaches the object through the window procedure.
INT_PTR CALLBACK CPropertyPage::PageProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  // Messages before WM_INITDIALOG get FALSE, which means default dialog handling. Once subclassing
  // succeeds, the object's window procedure sees everything.
  if (message != WM_INITDIALOG) return FALSE;
  // For a page, WM_INITDIALOG carries the PROPSHEETPAGEA the sheet was built from. Its lParam was
  // set to the page object by DoModal or AddPage.
  auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
  // TRUE still lets the system give the default focus when binding fails.
  if (!page->SubclassWindow(hWnd)) return TRUE;
  // Guard: this runs inside the system's dialog creation.
  try {
    // OnInitDialog's answer goes back to the system, so TRUE keeps the default focus.
    return page->OnInitDialog();
  } catch (...) {
    // No exception may unwind through the system's callback; it is reported and creation goes on.
    AfxReportCurrentException();
    return TRUE;
  }
}

// DoModal sets firstSetActive_ to TRUE, so the first activation skips the refresh. Each later
// activation reloads the controls from the members, which another page may have changed.
BOOL CPropertyPage::OnSetActive() {
  if (firstSetActive_)
    firstSetActive_ = FALSE;  // OnInitDialog has filled the controls
  else
    UpdateData(FALSE);
  return TRUE;
}

// A failed exchange makes OnNotify answer TRUE to PSN_KILLACTIVE, which keeps the user on the
// page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// OnOK runs after the exchange on leaving the page; TRUE accepts the apply.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

// The sheet's notifications; their answers go back as the message result
// (and in DWLP_MSGRESULT, where the sheet may look for them).
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  LRESULT answer = 0;
  switch (header->code) {
    // An answer of 0 accepts the activation; -1 asks the sheet not to show this page.
    case PSN_SETACTIVE: answer = OnSetActive() ? 0 : -1; break;
    // The answer is inverted: TRUE here stops the user from leaving the page.
    case PSN_KILLACTIVE: answer = OnKillActive() ? FALSE : TRUE; break;
    case PSN_APPLY:
      // For PSN_APPLY a nonzero lParam means OK rather than Apply. okPressed_ is what makes
      // DoModal answer IDOK.
      if (reinterpret_cast<const PSHNOTIFY*>(lParam)->lParam && sheet_) sheet_->okPressed_ = TRUE;
      answer = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
      // A page that refuses the apply clears the flag, so a sheet kept open is not taken for OK.
      if (answer != PSNRET_NOERROR && sheet_) sheet_->okPressed_ = FALSE;
      break;
    case PSN_RESET: OnReset(); break;
    // TRUE blocks the cancel, so an OnQueryCancel of FALSE keeps the sheet open.
    case PSN_QUERYCANCEL: answer = OnQueryCancel() ? FALSE : TRUE; break;
    default: return CDialog::OnNotify(wParam, lParam, result);
  }
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, answer);
  *result = answer;
  return TRUE;
}

// --- CPropertySheet --------------------------------------------------------------

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : caption_(caption), parent_(parent), startPage_(selectPage) {}

// The caption stays empty when the string table lacks `captionId`.
CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : parent_(parent), startPage_(selectPage) {
  caption_.LoadString(captionId);
}

CPropertySheet::~CPropertySheet() {
  // Only a window still bound to this object is destroyed here; DoModal normally destroys it
  // before returning.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

// Before the sheet window exists, a page just waits in pages_ for DoModal. With a live sheet it is
// added at once.
void CPropertySheet::AddPage(CPropertyPage* page) {
  page->sheet_ = this;
  pages_.push_back(page);
  if (m_hWnd) {
    // The PROPSHEETPAGEA is copied, so m_psp keeps no procedure or page pointer of its own.
    PROPSHEETPAGEA psp = page->m_psp;
    psp.pfnDlgProc = CPropertyPage::PageProc;
    psp.lParam = reinterpret_cast<LPARAM>(page);
    if (!page->caption_.IsEmpty()) psp.pszTitle = page->caption_;
    ::SendMessageA(m_hWnd, PSM_ADDPAGE, 0,
                   reinterpret_cast<LPARAM>(::CreatePropertySheetPageA(&psp)));
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  // An index out of range gives null.
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (pages_[static_cast<size_t>(i)] == page) return i;
  // -1 makes SetActivePage(page) return FALSE for a page that is not in this sheet.
  return -1;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  // Without a window, the index only becomes the start page of the next DoModal.
  if (!m_hWnd) {
    startPage_ = static_cast<UINT>(index);
    return TRUE;
  }
  return static_cast<BOOL>(::SendMessageA(m_hWnd, PSM_SETCURSEL, index, 0));
}

// The sheet is over once it has no current page (OK or Cancel pressed).
BOOL CPropertySheet::ContinueModal() {
  if (!CWnd::ContinueModal()) return FALSE;
  // A modeless sheet reports no current page once OK or Cancel has closed it.
  return ::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
  // Only messages for the sheet or its controls go through dialog-message handling, which gives
  // the modeless sheet its keyboard navigation.
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return static_cast<BOOL>(
      ::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)));
}

INT_PTR CPropertySheet::DoModal() {
  // A sheet without pages creates no window.
  if (pages_.empty()) return -1;
  std::vector<PROPSHEETPAGEA> sheets;
  for (CPropertyPage* page : pages_) {
    PROPSHEETPAGEA psp = page->m_psp;
    psp.pfnDlgProc = CPropertyPage::PageProc;
    psp.lParam = reinterpret_cast<LPARAM>(page);
    if (!page->caption_.IsEmpty()) psp.pszTitle = page->caption_;
    // This makes each DoModal's first activation skip the refresh again.
    page->firstSetActive_ = TRUE;
    sheets.push_back(psp);
  }
  HWND owner = parent_ ? parent_->GetSafeHwnd() : nullptr;
  if (!owner) {
    CWnd* main = AfxGetMainWnd();
    owner = main ? main->GetSafeHwnd() : nullptr;
  }
  while (owner && (::GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
  m_psh.dwSize = sizeof m_psh;
  // The flags are ORed so that flags set by callers in m_psh survive. With PSH_MODELESS,
  // PropertySheetA returns the window at once, and RunModalLoop drives it.
  m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS;
  m_psh.hwndParent = owner;
  m_psh.hInstance = AfxGetInstanceHandle();
  m_psh.pszCaption = caption_;
  m_psh.nPages = static_cast<UINT>(sheets.size());
  // A start page out of range falls back to the first page; for example, 5 with 3 pages gives 0.
  m_psh.nStartPage = startPage_ < sheets.size() ? startPage_ : 0;
  m_psh.ppsp = sheets.data();
  // This keeps an OK from an earlier run from being counted again.
  okPressed_ = FALSE;
  // An owner that was already disabled, such as by another modal window, is left disabled
  // afterwards.
  const bool disableOwner = owner && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  HWND sheet = reinterpret_cast<HWND>(::PropertySheetA(&m_psh));
  // -1 stays when the sheet could not be created or bound.
  INT_PTR result = -1;
  if (sheet && SubclassWindow(sheet)) {
    // Guard: the owner must come back enabled whatever happens in between.
    try {
      RunModalLoop();
    } catch (...) {
      if (disableOwner) ::EnableWindow(owner, TRUE);
      DestroyWindow();
      throw;
    }
    // Apply sends PSN_APPLY with a zero lParam, so Apply followed by Cancel still gives IDCANCEL.
    result = okPressed_ ? IDOK : IDCANCEL;
  }
  // The owner is enabled before the sheet is destroyed, so activation can return to it.
  // SetActiveWindow then brings it forward.
  if (disableOwner) ::EnableWindow(owner, TRUE);
  if (owner) ::SetActiveWindow(owner);
  if (m_hWnd) DestroyWindow();
  return result;
}
