// The equation document's archive forms. Stored: "QVM", version 1, the
// equation list, the option set, "/QVM/". Loaded: that form, the older form
// marked "QVM3DOC" or "qvp3DOC" (twenty texts and the option set), and the
// oldest raw layout without a marker, read field by field from the first
// byte of the file.
// Choices of ours: a load works on copies and hands the equation and the
// options over only when the whole form was read, so a damaged file leaves
// them as they were; a file whose first bytes do not even make a string is
// read as the raw layout; the raw layout ends quietly at the end of the data,
// but a read error of the file itself still fails the load; an equation
// whose lines hold more than kMaxEquationText characters, or one of whose
// lines is longer than kMaxLineCharacters, is refused before anything
// parses it.
#pragma once

#include <cstdint>

#include "engine/EquationList.h"
#include "framework/Exceptions.h"
#include "options/QVMOptions.h"

class CArchive;

// The most characters the twenty lines of an equation hold together (the
// line breaks between them not counted). A line's parse, layout and picture
// take up to about 450 bytes a character (shortcuts add a bounded text), so
// the heaviest document then takes under 500 MB; it opens in 3 to 6 s
// under Wine, except for the slow lines below (twenty full lines of nested
// brackets 15 to 21 s, of numbers and signs 32 to 38 s).
constexpr int kMaxEquationCharacters = 1000000;
// The most characters one line of the text box holds. Wine's edit control
// lays out and paints a line, on every change too, in a time that grows
// with the square of its length when it alternates digits with signs
// ("1+1+...") or nests brackets: one line of 50,000 characters of "1+"
// opens in about 8 s, nested brackets in 3.5 s, letters in 1.4 s; a line of
// a million would take over ten minutes. The twenty lines of 50,000 of the
// long-document benchmark must still open.
constexpr int kMaxLineCharacters = 50000;
// The longest equation text as the text box holds it, with the line breaks
// between the twenty lines.
constexpr int kMaxEquationText = kMaxEquationCharacters + 2 * (QVEquationList::kLineCount - 1);
// The characters of the lines of `equation` together.
int64_t EquationCharacters(const QVEquationList& equation);

// A load of an equation longer than kMaxEquationText, or with a line (of
// the text box) longer than kMaxLineCharacters, from the file `path` (empty
// when it has no name); what it was loaded into stays as it was.
class EquationTooLongException : public CException {
 public:
  // `line`: the equation's line (from 1) that is too long; 0 when the
  // whole equation is.
  EquationTooLongException(int64_t characters, const CString& path, int line = 0)
      : characters_(characters), path_(path), line_(line) {}
  CString GetErrorMessage() const override;

 private:
  int64_t characters_;
  CString path_;
  int line_;
};

void StoreDocumentArchive(CArchive& archive, QVEquationList& equation, QVMOptions& options);
// Throws the archive's and the file's exceptions, and
// EquationTooLongException; on a throw `equation` and `options` are unchanged.
void LoadDocumentArchive(CArchive& archive, QVEquationList& equation, QVMOptions& options);
