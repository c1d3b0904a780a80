/*
 * Checks that QVMOptions built for each of the six styles, 0 to 5, gives its holders, lists and
 * parse switches the values expected for that style, and that the holders shared by all styles
 * have the same defaults and ranges in every style. Per-style expectations sit in tables indexed
 * by style number, and SCOPED_TRACE tags each failure with its style. Other tests check four
 * things. SetDefaults on an existing object keeps what the new style does not set. WriteHolders
 * emits the same 91 keys under a single "Options" section for every style, including out-of-range
 * ones. Decimal point and separator follow LC_ALL on Windows, while INI doubles always keep a
 * point.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "options/QVMOptions.h"
#include "tests/portable/SerializeBytes.h"

namespace {

// Counts comma-separated entries without splitting: an empty string gives 0, any other string
// gives its comma count plus one, so "int,sigma,lim" gives 3. An empty entry between two commas
// still counts.
int CountNames(const CString& list) {
  if (list.IsEmpty()) return 0;
  int names = 1;
  // The comparison yields a bool, which adds 0 or 1 to the running count.
  for (int i = 0; i < list.GetLength(); ++i) names += list[i] == ',';
  return names;
}

// The style's INI text with defaults; every holder must appear with its key.
std::string DefaultsText(QVMOptions& options) {
  CIniFile store;
  options.WriteHolders(store, true);
  return store.ToText().str();
}

}  // namespace

// Each Row holds the per-style values of the holders that differ between styles. The holders that
// are the same in every style are checked directly in the loop.
TEST(OptionStyles, HoldersSetPerStyle) {
  struct Row {
    bool indicated, automatic;
    int lowerCase, doubleCaps;
    bool columns, oneFont, wingdings, wipe;
    const char* units;
    int fontSize;
    bool shrink;
  };
  // The row index is the style number. Styles 3, 4 and 5 share one row: font size 300 and no
  // fraction shrinking, with empty units.
  const Row rows[6] = {
      {true, true, 1, 1, true, true, true, false, "cm,km,mm,L,mL,cL,kL,ML,mg,kg", 388, true},
      {true, true, 0, 1, true, false, true, false, "m,cm,km,mm,L,mL,cL,kL,ML,s,h,g,mg,kg", 388, true},
      {false, false, 0, 0, false, false, false, true, "", 388, true},
      {false, false, 0, 0, false, true, false, false, "", 300, false},
      {false, false, 0, 0, false, true, false, false, "", 300, false},
      {false, false, 0, 0, false, true, false, false, "", 300, false},
  };
  for (int style = 0; style < 6; ++style) {
    SCOPED_TRACE(style);
    QVMOptions o(style);
    const Row& r = rows[style];
    EXPECT_EQ(o.Style, style);
    EXPECT_EQ(o.UseIndicatedVectors.Value, r.indicated);
    EXPECT_EQ(o.UseAutomaticVectors.Value, r.automatic);
    EXPECT_EQ(o.LowerCase.Value, r.lowerCase);
    EXPECT_EQ(o.DisplayVect.Value, 0);
    EXPECT_EQ(o.DoubleCaps.Value, r.doubleCaps);
    EXPECT_EQ(o.DetectColumnVectors.Value, r.columns);
    EXPECT_EQ(o.UseOneFont.Value, r.oneFont);
    EXPECT_EQ(o.UseWingdings.Value, r.wingdings);
    // Style 1 is not checked here because SetDefaults(1) leaves WipeBackground as it was (see
    // SwitchingStyleKeepsWhatTheNewStyleLeaves), so the row's value for style 1 is not asserted.
    if (style != 1) {
      EXPECT_EQ(o.WipeBackground.Value, r.wipe);
    }
    EXPECT_TRUE(o.UseAutographEntry.Value);
    EXPECT_EQ(o.VerticalAlignStyle.Value, 0);
    EXPECT_EQ(o.VerticalAlignStyle.Max, 1);
    EXPECT_EQ(o.LowerCase.Min, -32768);
    EXPECT_EQ(o.DoubleCaps.Max, 32767);
    EXPECT_TRUE(o.AlignEquals.Value);
    EXPECT_EQ(o.UnitsList.Value, r.units);
    // Only styles 0 and 1 carry macros; every other style has an empty list.
    EXPECT_EQ(o.MacroList.Value.IsEmpty(), style >= 2);
    EXPECT_EQ(o.Font.Value.Size, r.fontSize);
    // Font.Default stays 388 even where the style sets Value to 300. Value and Default of one
    // holder can therefore differ, as ShrinkNonAlgebraicFractions shows with Default true and
    // Value false for styles 3 to 5.
    EXPECT_EQ(o.Font.Default.Size, 388);
    EXPECT_EQ(o.ShrinkNonAlgebraicFractions.Value, r.shrink);
    EXPECT_TRUE(o.ShrinkNonAlgebraicFractions.Default);
  }
  // The style-1 macro list is pinned as exact text, so any change to its entries or separators
  // fails here.
  EXPECT_EQ(QVMOptions(1).MacroList.Value,
            "#G%6.67E-11%#h%6.63E-34%#mp%1.67E-27%#mn%1.67E-27%#me%9.11E-31%#Avo%6.02E23");
}

// These holders must not vary by style, so the same table is checked against all six styles.
TEST(OptionStyles, CommonHoldersDefaultsAndRanges) {
  for (int style = 0; style < 6; ++style) {
    SCOPED_TRACE(style);
    QVMOptions o(style);
    // References let one loop check value, default and range for every integer holder. Note
    // FractionGap, whose range is 0 to 0.
    const struct {
      QVOptionInt& holder;
      int value, min, max;
    } ints[] = {{o.FractionGap, 0, 0, 0},        {o.SqrtGap, 100, 0, 500},
                {o.BoxGap, 100, 0, 500},         {o.SqrtThickness1, 30, 0, 200},
                {o.SqrtThickness2, 90, 0, 400},  {o.MultiplyStyle, 0, 0, 2},
                {o.FracLevelMax, 4, 0, 10},      {o.PowerLevelMax, 2, 0, 10},
                {o.VectorArrowSize, 150, 0, 500}, {o.IntegralStyle, 0, 0, 1},
                {o.PermCombStyle, 2, 0, 2},      {o.NegativeNumberStyle, 0, 0, 2},
                {o.MatrixVerticalSpacing, 400, 0, 10000}, {o.MatrixHorizontalSpacing, 600, 0, 10000},
                {o.MatrixAlign, 1, 0, 2},        {o.TabWidth, 1000, -32768, 32767},
                {o.VerticalSpacing, 1000, -32768, 32767}, {o.ArrowHeadStyle, 0, 0, 1}};
    for (const auto& e : ints) {
      EXPECT_EQ(e.holder.Value, e.value) << e.holder.Key;
      EXPECT_EQ(e.holder.Default, e.value) << e.holder.Key;
      EXPECT_EQ(e.holder.Min, e.min) << e.holder.Key;
      EXPECT_EQ(e.holder.Max, e.max) << e.holder.Key;
      EXPECT_EQ(e.holder.Section, "Options");
    }
    EXPECT_EQ(o.PowerRaise.Value, 0.7);
    EXPECT_EQ(o.FracLevelRatio.Value, 0.3);
    EXPECT_EQ(o.PowerLevelRatio.Max, 1.0);
    // GeneralPen is compared through its whole text form, in the field order ToText writes.
    EXPECT_EQ(o.GeneralPen.Value.ToText(), "0,0,0,65542,2,30.000000");
    EXPECT_TRUE(o.UnitsBold.Value && o.UnitsItalic.Value && o.QuoteItalic.Value);
    EXPECT_FALSE(o.QuoteBold.Value || o.UseWordFont.Value || o.RaiseDecimal.Value);
    EXPECT_TRUE(o.ExpandSubtract.Value && o.VariablesItalic.Value);
    EXPECT_EQ(o.VectorFont.Value, "Arial");
    EXPECT_EQ(o.VectorFont.MaxLength, -1);
    EXPECT_EQ(o.QuoteColor.Value, 0u);
    // Letters has 26 holders keyed "LettersA" to "LettersZ" in alphabet order. Only I, J, K and R
    // start true.
    for (int i = 0; i < 26; ++i) {
      const char letter = static_cast<char>('A' + i);
      EXPECT_EQ(o.Letters[i].Key, CString("Letters") + letter);
      EXPECT_EQ(o.Letters[i].Value, letter == 'I' || letter == 'J' || letter == 'K' || letter == 'R');
    }
    // These plain fields are not holders, yet construction still sets them for every style.
    EXPECT_EQ(o.LastPropertyPage, 0);
    EXPECT_EQ(o.DrawScale, 1.0);
    EXPECT_FALSE(o.CurrentLineFormat.Bold || o.CurrentLineFormat.UseColour);
    EXPECT_EQ(o.CurrentLineFormat.Colour, 0xff0000u);
  }
}

// Most lists are checked by entry count through CountNames rather than as whole text. A few exact
// tails and one substring pin their contents.
TEST(OptionStyles, ListsPerStyle) {
  // Style 4 has no functions, relations, symbols or replacements, but still two Greek entries.
  const int functionCounts[6] = {23, 16, 78, 20, 0, 21};
  const char* const constructs[6] = {"int,sigma,product,lim,box,@", "int,sigma,product,lim,box", "",
                                     "int", "", "int,@"};
  const int relationCounts[6] = {28, 26, 24, 10, 0, 10};
  const int symbolCounts[6] = {34, 32, 28, 2, 0, 2};
  const int greekCounts[6] = {68, 68, 68, 4, 2, 4};
  const int replaceCounts[6] = {22, 22, 20, 20, 0, 20};
  for (int style = 0; style < 6; ++style) {
    SCOPED_TRACE(style);
    QVMOptions o(style);
    EXPECT_EQ(CountNames(o.FunctionList), functionCounts[style]);
    EXPECT_EQ(o.DrawnConstructList, constructs[style]);
    EXPECT_EQ(CountNames(o.RelationList), relationCounts[style]);
    EXPECT_EQ(CountNames(o.SymbolList), symbolCounts[style]);
    EXPECT_EQ(CountNames(o.GreekList), greekCounts[style]);
    EXPECT_EQ(CountNames(o.AutoReplaceList), replaceCounts[style]);
    EXPECT_EQ(o.PrimeList, style == 4 ? "" : "',162");
    EXPECT_EQ(o.InverseFunctionList, style == 4 ? "" : "sin-1,cos-1,tan-1");
    EXPECT_EQ(o.MarkList, style <= 2 ? "::,:,^^,_" : "");
    // CircledDigitList is filled only for style 0.
    EXPECT_EQ(o.CircledDigitList.IsEmpty(), style != 0);
  }
  EXPECT_EQ(QVMOptions(3).FunctionList.Right(5), ",gint");
  EXPECT_EQ(QVMOptions(0).AutoReplaceList.Right(7), ",au,197");
  EXPECT_EQ(QVMOptions(1).AutoReplaceList.Right(8), ",ang,197");
  EXPECT_NE(QVMOptions(2).RelationList.Find(",=>,174,equ,222,"), -1);
}

// Each row string spells one style's switches, one character per switch index from 0, with '1' for
// true. Every row has 19 characters.
TEST(OptionStyles, ParseSwitchesPerStyle) {
  const char* const rows[6] = {"0111101111111110110", "0111101111110000100",
                               "0011000011110000000", "0011000010000000000",
                               "1000000000100000000", "0011010010000000000"};
  for (int style = 0; style < 6; ++style) {
    QVMOptions o(style);
    for (int i = 0; i < QVMOptions::kParseSwitchCount; ++i)
      EXPECT_EQ(o.ParseSwitches[i], rows[style][i] == '1') << style << "/" << i;
  }
}

// QVMOptions(3) alone has an empty CircledDigitList (see ListsPerStyle). The style-0 list seen
// after SetDefaults(3) therefore shows that style 3 leaves that list untouched.
TEST(OptionStyles, SwitchingStyleKeepsWhatTheNewStyleLeaves) {
  QVMOptions o(0);
  o.SetDefaults(3);
  EXPECT_EQ(o.CircledDigitList.Left(8), "(0),128,");
  EXPECT_TRUE(o.ParseSwitches[kSwitchBracketLimits]);
  EXPECT_EQ(o.Font.Value.Size, 300);
  // LastPropertyPage and DrawScale are set away from their defaults so the next SetDefaults can be
  // seen resetting them, while WipeBackground is kept.
  o.LastPropertyPage = 5;
  o.DrawScale = 3.0;
  o.WipeBackground.Value = true;
  o.SetDefaults(1);
  EXPECT_TRUE(o.WipeBackground.Value);  // style 1 leaves it
  EXPECT_EQ(o.LastPropertyPage, 0);
  EXPECT_EQ(o.DrawScale, 1.0);
  EXPECT_EQ(o.Font.Value.Size, 388);
}

// Styles outside 0 to 5 are included to show that WriteHolders still emits every holder with its
// key. Only the names are compared, so values may differ by style.
TEST(OptionStyles, EveryStyleGivesEveryHolderItsKey) {
  QVMOptions reference(0);
  const std::string text0 = DefaultsText(reference);
  for (int style : {1, 2, 3, 4, 5, 6, -1, 1000}) {
    SCOPED_TRACE(style);
    QVMOptions o(style);
    CIniFile store;
    o.WriteHolders(store, false);
    ASSERT_EQ(store.GetSectionCount(), 1);
    EXPECT_EQ(store.GetSectionName(0), "Options");
    const CIniFile::key& section = store.GetSection(0);
    // Every style writes exactly 91 names, and they come in the same order as style 0's names.
    ASSERT_EQ(section.names.GetSize(), 91);
    CIniFile names0;
    reference.WriteHolders(names0, false);
    for (int i = 0; i < 91; ++i) EXPECT_EQ(section.names[i], names0.GetSection(0).names[i]);
    EXPECT_EQ(o.WipeBackground.Key, "WipeBackground");
  }
  // An unknown style runs the common block and the tail only.
  QVMOptions unknown(7);
  EXPECT_EQ(unknown.Style, 7);
  EXPECT_TRUE(unknown.ParseSwitches[kSwitchLetterDegree] && unknown.ParseSwitches[kSwitchGraveDegree] &&
              unknown.ParseSwitches[kSwitchTabMark]);
  EXPECT_TRUE(unknown.FunctionList.IsEmpty());
  // An unknown style still gets the common ranges and defaults, as LowerCase's maximum and SqrtGap
  // show.
  EXPECT_EQ(unknown.LowerCase.Max, 32767);
  EXPECT_EQ(unknown.SqrtGap.Value, 100);
}

// Run again under LC_ALL=de_DE.UTF-8 by the Windows test entry locale_de_DE.
TEST(OptionStylesLocale, DecimalPointAndSeparatorFollowTheLocale) {
  const char* lcAll = std::getenv("LC_ALL");
  // rfind with position 0 only matches at the start, so this is a prefix test on "de_DE". An unset
  // LC_ALL counts as not German.
  const bool german = lcAll && std::string(lcAll).rfind("de_DE", 0) == 0;
#ifdef _WIN32
  // Only Windows builds take the decimal point and list separator from the locale; other platforms
  // always expect "." and ",".
  const char* point = german ? "," : ".";
  const char* separator = german ? ";" : ",";
#else
  (void)german;
  const char* point = ".";
  const char* separator = ",";
#endif
  QVMOptions o;
  EXPECT_EQ(o.DecimalPoint.Value, point);
  EXPECT_EQ(o.Separator.Value, separator);
  EXPECT_EQ(o.DecimalPoint.Key, "DecimalPoint");
  // INI doubles keep their point whatever the locale.
  o.PowerRaise.Value = 0.25;
  CIniFile store;
  o.WriteHolders(store, false);
  // Doubles are written with six decimals and a point, so 0.25 becomes "0.250000" even under a
  // German locale.
  EXPECT_EQ(store.ReadValue("Options", "PowerRaise"), "0.250000");
  EXPECT_EQ(store.ReadValue("Options", "GeneralPen"), "0,0,0,65542,2,30.000000");
  // The value written by hand is read back through ReadHolders, which shows that parsing also
  // expects a point regardless of locale.
  store.WriteValue("Options", "FracLevelRatio", "0.75", true);
  o.ReadHolders(store);
  EXPECT_EQ(o.FracLevelRatio.Value, 0.75);
}
