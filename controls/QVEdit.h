// QVEdit: an edit box whose Tab, Enter and Ctrl+Space keys type the
// equation language's own characters: Tab types the alignment mark 0xBB,
// Ctrl+Space the no-space character 0xA0, and Enter moves the caret one
// line down instead of breaking the line. The remapped character or key is
// posted to the box, so it arrives as an ordinary message after the
// current one. Everything else is the edit control's own behaviour.
// Choices of ours: Ctrl+Enter, which the edit control would take as a line
// break, is swallowed like Enter; Enter on the last line, where there is no
// line to move to, beeps, unless the box is told to add a line there (a
// list of any length, where an emptied box must still take several lines);
// so does anything typed or pasted that the box's text limit refuses, which
// the edit control would drop without a sound. A box given a message for
// its limit shows that instead, and takes a paste or an inserted text whole
// or not at all (the edit control would take what fits of it). A box given
// a limit per line refuses, with its message, typing, a paste, an insert or
// a deleted line break that would make a line longer than that; a line
// already longer may still be changed if it grows no longer.
#pragma once

#include <string>
#include <string_view>

#include "framework/Controls.h"

class QVEdit : public CEdit {
  DECLARE_DYNAMIC(QVEdit)
 public:
  static constexpr UINT kAlignmentMark = 0xBB;
  static constexpr UINT kNoSpace = 0xA0;

  QVEdit() = default;
  ~QVEdit() override;

  // Enter on the last line adds a line after it instead of beeping.
  void LetEnterAddLines() { enterAddsLines_ = true; }
  // Shown, instead of the beep, when the box's text limit refuses something.
  void SetLimitMessage(const CString& message) { limitMessage_ = message; }
  // No line may grow beyond `characters`; `message` says so when refused.
  void SetLineLimit(int characters, const CString& message) {
    lineLimit_ = static_cast<size_t>(characters);
    lineLimitMessage_ = message;
  }

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnMaxText();
  void Refuse(const CString& message);
  LRESULT OnPaste(WPARAM, LPARAM);
  LRESULT OnReplaceSel(WPARAM, LPARAM text);
  LRESULT OnDeleteSelection(WPARAM, LPARAM);
  // Whether `inserted` in place of the selection stays within the limits;
  // says so when not.
  bool Takes(std::string_view inserted);
  // The same for `inserted` in place of [start, end) of the box's `text`.
  bool Takes(const std::string& text, size_t start, size_t end, std::string_view inserted);
  // Whether a line grows beyond the line limit.
  bool LineOverflows(const std::string& text, size_t start, size_t end,
                     std::string_view inserted) const;
  // Whether the delete key, or Backspace (`backward`), may delete what it
  // would: with no selection, the line break next to the caret joins lines.
  bool DeletionTakes(bool backward);
  // Tab is swallowed, Enter becomes the Down key; true when handled.
  bool RemapKey(UINT message, UINT key);
  bool CaretOnLastLine() const;
  void AddLineAtEnd();

  bool enterAddsLines_ = false;
  CString limitMessage_;
  size_t lineLimit_ = 0;  // 0: none
  CString lineLimitMessage_;

  DECLARE_MESSAGE_MAP()
};
