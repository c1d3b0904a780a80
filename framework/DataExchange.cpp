// DDX and DDV.
#include "framework/DataExchange.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/App.h"

namespace {

// Tells the user why the field is refused and fails the exchange.
[[noreturn]] void Refuse(CDataExchange* dx, const char* text) {
  // AfxMessageBox shows the text with the exclamation icon. Fail then focuses the last prepared
  // control and throws, so Refuse never returns to its caller.
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  dx->Fail();
}

// The same four blanks are skipped before a number and allowed after it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when only blanks follow `end`.
bool OnlyBlanksAfter(const char* end) {
  while (*end && IsBlank(*end)) ++end;
  // True when `end` already points at the terminator. For "12", end is at '\0', so true; for "12
  // x" the scan stops at 'x', so false.
  return *end == '\0';
}

// Reads an integer field or tells the user and fails.
long long ReadInteger(CDataExchange* dx, int id, long long minValue, long long maxValue) {
  // Preparing the control as an edit control first makes Fail select its whole text when the parse
  // is refused.
  HWND control = dx->PrepareEditCtrl(id);
  long long value = 0;
  if (!AfxParseInteger(AfxGetWindowText(control), minValue, maxValue, value)) {
    // A negative minimum picks the signed range message. The int and long fields therefore get the
    // signed message, and UINT and DWORD (minimum 0) get the unsigned one.
    Refuse(dx, AfxFormatResource(minValue < 0 ? AFX_IDP_PARSE_INT_RANGE : AFX_IDP_PARSE_UINT_RANGE,
                                 minValue, maxValue));
  }
  return value;
}

void WriteInteger(CDataExchange* dx, int id, long long value) {
  CString text;
  text.Format("%lld", value);
  ::SetWindowTextA(dx->PrepareEditCtrl(id), text);
}

double ReadDouble(CDataExchange* dx, int id) {
  HWND control = dx->PrepareEditCtrl(id);
  double value = 0;
  if (!AfxParseDouble(AfxGetWindowText(control), value))
    Refuse(dx, AfxLoadString(AFX_IDP_PARSE_REAL));
  return value;
}

void WriteDouble(CDataExchange* dx, int id, double value, int digits) {
  char text[64];
  // Digits are significant digits: 15 for double and 6 for float. For example 0.1 with 15 digits
  // prints "0.1", and 1e20 prints "1e+20".
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  ::SetWindowTextA(dx->PrepareEditCtrl(id), text);
}

// The radio buttons of the group that starts at `first`.
template <class Visit>
void ForEachRadio(HWND first, Visit visit) {
  // Only radio buttons advance the index, so other controls inside the group do not shift the
  // numbering.
  int index = 0;
  for (HWND control = first; control; control = ::GetWindow(control, GW_HWNDNEXT)) {
    // The first control starts the group even if it has WS_GROUP; the next control with WS_GROUP
    // ends it.
    if (control != first && (::GetWindowLongPtrA(control, GWL_STYLE) & WS_GROUP)) break;
    // Radio buttons are recognised by their dialog code, whatever their window class.
    if (::SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) visit(control, index++);
  }
}

}  // namespace

bool AfxParseInteger(const char* text, long long minValue, long long maxValue, long long& value) {
  while (*text && IsBlank(*text)) ++text;
  // Empty or all-blank text is refused.
  if (!*text) return false;
  // Guard: strtoll would accept "0x10" and a leading sign on unsigned fields.
  const char* digits = (*text == '-' || *text == '+') ? text + 1 : text;
  // Exactly one optional sign, then a digit. "--5", "- 5" and "+x" are refused here; "0x10" passes
  // this check but strtoll stops at 'x', so the trailing check refuses it.
  if (*digits < '0' || *digits > '9') return false;
  // errno is reset so that an ERANGE left by an earlier call is not taken as this call's overflow.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text, &end, 10);
  // ERANGE means the text is beyond long long; any non-blank after the digits (e.g. "12abc") is
  // refused.
  if (errno == ERANGE || !OnlyBlanksAfter(end)) return false;
  // For a UINT field, "-1" parses to -1, which is below 0, so it is refused rather than wrapped.
  // `value` is left untouched whenever false is returned.
  if (parsed < minValue || parsed > maxValue) return false;
  value = parsed;
  return true;
}

bool AfxParseDouble(const char* text, double& value) {
  while (*text && IsBlank(*text)) ++text;
  if (!*text) return false;
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  // end == text catches text with no number, like "abc". ERANGE catches overflow such as "1e999".
  // isfinite refuses "inf" and "nan", which strtod accepts.
  if (end == text || errno == ERANGE || !OnlyBlanksAfter(end) || !std::isfinite(parsed))
    return false;
  value = parsed;
  return true;
}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id);
  // A missing control id throws instead of returning a null handle.
  if (!control) AfxThrowInvalidArgException();
  m_idLastControl = id;
  // Cleared here so that only PrepareEditCtrl marks the control as an edit control.
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  // The control is focused only when reading and only after some control was prepared (id 0 means
  // none). When writing, Fail only throws.
  if (m_bSaveAndValidate && m_idLastControl) {
    HWND control = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), m_idLastControl);
    if (control) {
      ::SetFocus(control);
      // The range 0 to -1 selects all the text, so the user can retype it.
      if (m_bEditLastControl) ::SendMessageA(control, EM_SETSEL, 0, -1);
    }
  }
  throw CUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = AfxGetWindowText(control);
  else
    ::SetWindowTextA(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(ReadInteger(dx, id, INT_MIN, INT_MAX));
  else
    WriteInteger(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  if (dx->m_bSaveAndValidate)
    value = static_cast<UINT>(ReadInteger(dx, id, 0, UINT_MAX));
  else
    WriteInteger(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
  if (dx->m_bSaveAndValidate)
    value = static_cast<long>(ReadInteger(dx, id, LONG_MIN, LONG_MAX));
  else
    WriteInteger(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, DWORD& value) {
  // 0xFFFFFFFF is the largest 32-bit DWORD, written as long long so it fits the bounds.
  if (dx->m_bSaveAndValidate)
    value = static_cast<DWORD>(ReadInteger(dx, id, 0, 0xFFFFFFFFLL));
  else
    WriteInteger(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  if (dx->m_bSaveAndValidate)
    value = ReadDouble(dx, id);
  else
    WriteDouble(dx, id, value, 15);
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  if (!dx->m_bSaveAndValidate) {
    WriteDouble(dx, id, value, 6);
    return;
  }
  const double read = ReadDouble(dx, id);
  // 3.402823466e38 is the largest float. For example "1e39" parses as a double but is refused here
  // instead of becoming infinity.
  if (std::fabs(read) > 3.402823466e38) Refuse(dx, AfxLoadString(AFX_IDP_PARSE_REAL));
  value = static_cast<float>(read);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  // BM_GETCHECK gives 0, 1 or 2: unchecked, checked or indeterminate.
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessageA(control, BM_SETCHECK, value >= 0 && value <= 2 ? value : 0, 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // Stays -1 when no button is checked. The value < 0 test keeps the first checked button if
    // several are.
    value = -1;
    ForEachRadio(first, [&](HWND radio, int index) {
      if (value < 0 && ::SendMessageA(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    });
  } else {
    // Every button whose index differs from value is unchecked, so a value of -1 unchecks the
    // whole group.
    ForEachRadio(first, [&](HWND radio, int index) {
      ::SendMessageA(radio, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    });
  }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = AfxGetWindowText(control);
    return;
  }
  // A start of -1 searches the whole list for an exact (case-insensitive) match.
  const LRESULT index = ::SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(value.GetString()));
  ::SendMessageA(control, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : index, 0);
  if (index == CB_ERR) ::SetWindowTextA(control, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Already bound, so repeated UpdateData calls never subclass twice.
  if (control.GetSafeHwnd()) return;
  HWND hWnd = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(hWnd)) AfxThrowInvalidArgException();
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (!dx->m_bSaveAndValidate) {
    // On writing, the limit goes to the last prepared control, so this call must follow that
    // control's DDX_Text. With id 0, nothing has been prepared.
    if (dx->m_idLastControl)
      ::SendDlgItemMessageA(dx->m_pDlgWnd->GetSafeHwnd(), dx->m_idLastControl, EM_LIMITTEXT,
                            maxChars, 0);
    return;
  }
  // When reading, for example with maxChars 10, a text of 10 characters passes and one of 11 is
  // refused.
  if (value.GetLength() <= maxChars) return;
  Refuse(dx, AfxFormatResource(AFX_IDP_PARSE_STRING_SIZE, maxChars));
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue) {
  // A NaN value fails both comparisons and is refused.
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  char low[32];
  char high[32];
  // 15 digits, as DDX_Text writes doubles, so the bounds in the message look like the field's
  // text.
  std::snprintf(low, sizeof low, "%.15g", minValue);
  std::snprintf(high, sizeof high, "%.15g", maxValue);
  Refuse(dx, AfxFormatResource(AFX_IDP_PARSE_REAL_RANGE, low, high));
}
