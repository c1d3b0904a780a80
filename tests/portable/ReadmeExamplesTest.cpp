// The README's typing examples, parsed: each reads as the README says, and
// each is still written in the README, so that the two cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/portable/EngineTestSupport.h"

namespace {

// A tree in one line. Letters, numbers, signs and quoted text show as
// their text, other tokens by their kind's name. A bracket group shows its
// brackets around its first row, "<" and ">" for brackets that are not
// drawn; its second row (bounds) follows in braces. Any other token's child
// rows follow its name in braces: {first row}{second row}.
std::string Shape(const TokenRow& row);

std::string Name(const QVMToken& token) {
  switch (token.kind) {
    case TK_VARIABLE: case TK_NUMBER: case TK_ADD: case TK_SUBTRACT: case TK_EQUAL:
    case TK_QUOTED: case TK_RAW:
      return token.text.GetString();
    default:
      return std::string(TokenKindName(token.kind)).substr(3);  // without "TK_"
  }
}

std::string BracketShape(const QVMToken& group) {
  const std::string text = group.text.GetString();
  const size_t comma = text.find(',');
  std::string open = text.substr(0, comma);
  std::string close = comma == std::string::npos ? "" : text.substr(comma + 1);
  if (open.empty()) open = "<";
  if (close.empty()) close = ">";
  std::string shape = open + Shape(group.row1) + close;
  if (!group.row2.IsEmpty()) shape += "{" + Shape(group.row2) + "}";
  return shape;
}

std::string Shape(const QVMToken& token) {
  if (token.kind == TK_BRACKETS) return BracketShape(token);
  std::string shape = Name(token);
  if (!token.row1.IsEmpty() || !token.row2.IsEmpty()) shape += "{" + Shape(token.row1) + "}";
  if (!token.row2.IsEmpty()) shape += "{" + Shape(token.row2) + "}";
  return shape;
}

std::string Shape(const TokenRow& row) {
  std::string shape;
  for (const QVMToken* token : row) shape += (shape.empty() ? "" : " ") + Shape(*token);
  return shape;
}

std::string ShapeOf(const std::string& text) {
  EquationLine line;
  line.SetText(CString(text), QVMOptions(0));
  return Shape(line.Root());
}

struct ReadmeExample {
  const char* text;     // as the README writes it (a table's "\|" read as "|")
  const char* promise;  // what the README says it draws
  const char* shape;
};

// clang-format off
const ReadmeExample kExamples[] = {
  // A column of two after a bracket group is its bounds; a blank makes a product.
  {"(2,1 1,3)(x,y)=(4,7)", "the vector as the matrix's bounds",
   "(MATRIX{<2> <1> SPACE <1> <3>}){<y> <x>} = (COLUMN{<4>}{<7>})"},
  {"(2,1 1,3) (x,y)=(4,7)", "the matrix times the vector",
   "(MATRIX{<2> <1> SPACE <1> <3>}) SPACE (COLUMN{<x>}{<y>}) = (COLUMN{<4>}{<7>})"},
  // A subscript takes a power typed after it; brackets end it.
  {"v\\1^2", "the power inside the subscript", "v SUBSCRIPT{<1 POWER{<2>}>}"},
  {"v\\(1)^2", "v sub 1, squared", "v SUBSCRIPT{<1>} POWER{<2>}"},
  {"P\\1 V\\1^ga", "the power inside the subscript",
   "P SUBSCRIPT{<1>} SPACE V SUBSCRIPT{<1 POWER{<GREEK>}>}"},
  {"P\\(1) V\\(1)^ga", "V sub 1 to the power gamma",
   "P SUBSCRIPT{<1>} SPACE V SUBSCRIPT{<1>} POWER{<GREEK>}"},
  {"H\\2O", "the subscript 2O", "H SUBSCRIPT{<2 O>}"},
  {"H\\(2)O", "H sub 2, O", "H SUBSCRIPT{<2>} O"},
  {"e^(x+1)", "the whole power", "e POWER{<x + 1>}"},
  {"d^2y", "the power 2y", "d POWER{<2 y>}"},
  // A subscript takes the comma after it; bracketed entries make the matrix.
  {"(a\\1,a\\2 b\\1,b\\2)", "subscripts holding columns, no matrix",
   "(a SUBSCRIPT{COLUMN{<1>}{<a>}} SUBSCRIPT{<2>} SPACE b SUBSCRIPT{COLUMN{<1>}{<b>}} SUBSCRIPT{<2>})"},
  {"((a\\1),(a\\2) (b\\1),(b\\2))", "the matrix a1 b1, a2 b2",
   "(MATRIX{<a SUBSCRIPT{<1>}> <a SUBSCRIPT{<2>}> SPACE <b SUBSCRIPT{<1>}> <b SUBSCRIPT{<2>}>})"},
  {"|i,a\\1,b\\1 j,a\\2,b\\2 k,a\\3,b\\3|", "no matrix between the bars",
   "|COLUMN{<LCVECTOR>}{<LCVECTOR>} SUBSCRIPT{COLUMN{<1>}{<LCVECTOR>}} SUBSCRIPT{<1>} SPACE "
   "COLUMN{<LCVECTOR>}{<LCVECTOR>} SUBSCRIPT{COLUMN{<2>}{<LCVECTOR>}} SUBSCRIPT{<2>} SPACE "
   "COLUMN{<LCVECTOR>}{<LCVECTOR>} SUBSCRIPT{COLUMN{<3>}{<LCVECTOR>}} SUBSCRIPT{<3>}|"},
  {"|i,(a\\1),(b\\1) j,(a\\2),(b\\2) k,(a\\3),(b\\3)|", "a three-by-three determinant",
   "|MATRIX{<LCVECTOR> <LCVECTOR SUBSCRIPT{<1>}> <LCVECTOR SUBSCRIPT{<1>}> SPACE "
   "<LCVECTOR> <LCVECTOR SUBSCRIPT{<2>}> <LCVECTOR SUBSCRIPT{<2>}> SPACE "
   "<LCVECTOR> <LCVECTOR SUBSCRIPT{<3>}> <LCVECTOR SUBSCRIPT{<3>}>}|"},
  // A number after a bracket group, limits included, is a power.
  {"int(0,2)3x^2 dx", "a raised 3 after the limits",
   "CODEDRAW2{<0>}{<2>} POWER{<3>} x POWER{<2>} SPACE d x"},
  {"int(0,2) 3x^2 dx", "the integral of 3x squared",
   "CODEDRAW2{<0>}{<2>} SPACE 3 x POWER{<2>} SPACE d x"},
  {"sigma(k=1,n)2k", "a raised 2 after the limits", "CODEDRAW2{k = <1>}{<n>} POWER{<2>} k"},
  {"sigma(k=1,n) 2k", "the sum of 2k", "CODEDRAW2{k = <1>}{<n>} SPACE 2 k"},
  {"(a+b)2", "(a+b) squared", "<(a + b) POWER{<2>}>"},
  {"2(a+b)", "2 times (a+b)", "2 (a + b)"},
  {"x2", "x squared", "x POWER{<2>}"},
  {"cm3", "cubic centimetres", "UNIT POWER{<3>}"},
  // C and P between brackets.
  {"(n)P(r)", "a permutation", "<PERMUTATION{<r>}{<n>}>"},
  {"P(B|A)P(A)", "a permutation", "P <PERMUTATION{<A>}{<B | A>}>"},
  {"P(B|A) P(A)", "P(B|A) times P(A)", "P (B | A) SPACE P (A)"},
  {"P(A|B)=(P(B|A)P(A))/(P(B))", "a permutation in the numerator",
   "P (A | B) = FRACTION{<P <PERMUTATION{<A>}{<B | A>}>>}{<P (B)>}"},
  {"P(A|B)=(P(B|A) P(A))/(P(B))", "P(B|A) times P(A), over P(B)",
   "P (A | B) = FRACTION{<P (B | A) SPACE P (A)>}{<P (B)>}"},
  // What a comma stacks.
  {"(a+b,c+d)", "only b over c", "(a + COLUMN{<b>}{<c>} + d)"},
  {"((a+b),(c+d))", "a+b over c+d", "(COLUMN{<a + b>}{<c + d>})"},
  {"(n,k)=(n-1,k-1)+(n-1,k)", "the -1 of k-1 outside the binomial",
   "(COLUMN{<n>}{<k>}) = (COLUMN{<n - 1>}{<k>} - 1) + (COLUMN{<n - 1>}{<k>})"},
  {"(n,k)=((n-1),(k-1))+((n-1),k)", "Pascal's rule",
   "(COLUMN{<n>}{<k>}) = (COLUMN{<n - 1>}{<k - 1>}) + (COLUMN{<n - 1>}{<k>})"},
  {"f(x)= {  (x),(-x)    (x>=0),(x<0)#", "each piece and each condition whole",
   "f (x) = SPACE {SPACE SPACE MATRIX{<x> <- x> SPACE SPACE SPACE SPACE <x SPACEDSYMBOL 0> <x LESS 0>}#"},
  // Chemistry: two capitals are a vector, aCl a combination; "" ends both.
  {"CO\\2", "the vector CO", "ABVECTOR SUBSCRIPT{<2>}"},
  {"C\"\"O\\2", "CO2", "C \"\" O SUBSCRIPT{<2>}"},
  {"CH\\4", "the vector CH", "ABVECTOR SUBSCRIPT{<4>}"},
  {"C\"\"H\\4", "CH4", "C \"\" H SUBSCRIPT{<4>}"},
  {"NH\\3", "the vector NH", "ABVECTOR SUBSCRIPT{<3>}"},
  {"N\"\"H\\3", "NH3", "N \"\" H SUBSCRIPT{<3>}"},
  {"NaCl", "a combination", "N <COMBINATION{<l>}{<a>}>"},
  {"Na\"\"Cl", "NaCl", "N a \"\" C l"},
  {"H\\2 O", "H2, a gap, O", "H SUBSCRIPT{<2>} SPACE O"},
  {"H\\(2)S\"\"O\\(4)", "H2SO4", "H SUBSCRIPT{<2>} S \"\" O SUBSCRIPT{<4>}"},
  {"AB", "the vector AB", "ABVECTOR"},
  {"A\"\"B", "A, B", "A \"\" B"},
  // Leibniz notation and sums.
  {"(d^2y)/(dx^2)", "d to the power 2y", "FRACTION{<d POWER{<2 y>}>}{<d x POWER{<2>}>}"},
  {"(d^(2)y)/(dx^2)", "d squared y over dx squared",
   "FRACTION{<d POWER{<2>} y>}{<d x POWER{<2>}>}"},
  {"sigma(x-x_)(y-y_)", "x - x bar as the sum's limit",
   "CODEDRAW2{x - MODIFIER{x}} (y - MODIFIER{y})"},
  {"sigma (x-x_)(y-y_)", "the sum of the product", "CODEDRAW2 SPACE (x - MODIFIER{x}) (y - MODIFIER{y})"},
  {"sigma(i=1,n)(x\\i-x_)(y\\i-y_)", "the sum over i of the product",
   "CODEDRAW2{i = <1>}{<n>} (x SUBSCRIPT{<i>} - MODIFIER{x}) (y SUBSCRIPT{<i>} - MODIFIER{y})"},
  // Words.
  {"det", "delta, t", "GREEK t"},
  {"gcd", "three letters", "g c d"},
  {"Var", "three letters", "V a r"},
  {"max", "three letters", "m a x"},
  {"exp", "three letters", "e x p"},
  {"det A", "delta t, A", "GREEK t SPACE A"},
  {"\"det\" A", "the word det, A", "\"det\" SPACE A"},
  {"gcd(a,b)", "letters, then a column", "g c d (COLUMN{<a>}{<b>})"},
  {"\"gcd\"(a\",\" b)", "the word gcd of a, b", "\"gcd\" (a \",\" SPACE b)"},
  {"lcm", "l and the unit cm", "l UNIT"},
};
// clang-format on

TEST(ReadmeExamples, EachReadsAsTheReadmeSays) {
  for (const ReadmeExample& example : kExamples)
    EXPECT_EQ(ShapeOf(example.text), example.shape)
        << example.text << " should draw " << example.promise;
}

// The README's markdown, with a table's escaped bars read as bars.
std::string ReadmeText() {
  std::ifstream in(OVELIN_README, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string readme = text.str();
  for (size_t at = readme.find("\\|"); at != std::string::npos; at = readme.find("\\|", at))
    readme.erase(at, 1);
  return readme;
}

TEST(ReadmeExamples, EachIsWrittenInTheReadme) {
  const std::string readme = ReadmeText();
  ASSERT_NE(readme.find("# Ovelin"), std::string::npos) << "cannot read " << OVELIN_README;
  for (const ReadmeExample& example : kExamples)
    EXPECT_NE(readme.find("`" + std::string(example.text) + "`"), std::string::npos)
        << example.text << " is no longer in the README";
}

// A shortcut's text is read after quoted text is: its quotes stay quotes,
// while a no-break space (Ctrl+Space) still keeps two capitals apart.
TEST(ReadmeExamples, ShortcutTextKeepsCapitalsApartByNoBreakSpaceOnly) {
  QVMOptions options(0);
  options.MacroList.Value += "coq%C\"\"O\\2%con%C\xA0O\\2%";
  EquationLine quoted;
  quoted.SetText(CString("coq"), options);
  EXPECT_EQ(Shape(quoted.Root()), "C \"\" O SUBSCRIPT{<2>}");
  EXPECT_EQ(quoted.Root().GetAt(1)->kind, TK_RAW);
  EquationLine spaced;
  spaced.SetText(CString("con"), options);
  EXPECT_EQ(Shape(spaced.Root()), "C NOSPACE O SUBSCRIPT{<2>}");
}

}  // namespace
