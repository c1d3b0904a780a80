// Font choice: which face, weight, slant, size and colour each kind of
// token is painted with, and the pen and brush of its shapes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Layout.h"

namespace {

constexpr int32_t kBold = 700;
constexpr int32_t kHeavy = 900;
// Sums and products are drawn with a Symbol capital this many times the size.
constexpr int32_t kBigOperatorScale = 3;
// A mixed number's whole part stands this much larger than its fraction.
constexpr double kWholeNumberScale = 1.45;

// Text faces ask for their glyphs smoothed from about this many pixels to
// the em and hinted but unsmoothed below it, and the rasteriser follows
// them whatever smoothing a font asks for, unless it asks for none. An
// equation whose smallest script text is smaller is drawn unsmoothed
// throughout: every glyph of it solid black, as its main text is, none
// grey beside it.
constexpr double kSmoothedFromPixels = 18.0;
// Text faces hint their glyphs only from about this many pixels to the
// em: smaller ones, unsmoothed, lose whole strokes and cannot be read, so
// they keep the smoothing they ask for (the second-level scripts of an
// equation at the default size, 6 pixels).
constexpr double kHintedFromPixels = 7.0;
// No quality is set: fonts ask what their descriptions do.
constexpr int kDescribedQuality = -1;

// The rendering the line under way asks of its fonts.
struct LineGlyphs {
  int quality = kDescribedQuality;
  double pixel = 1.0;  // one device pixel in logical units
};
thread_local LineGlyphs lineGlyphs;

// A copy of `base` with another weight.
QVLogFont Weighted(const QVLogFont& base, int32_t weight) {
  QVLogFont font(base);
  font.LogFont.lfWeight = weight;
  return font;
}

// A copy of `base` at `factor` times its size (at least 1).
QVLogFont Scaled(const QVLogFont& base, double factor) {
  QVLogFont font(base);
  font.Size = std::max(Truncate(font.Size * factor), 1);
  return font;
}

// A copy of `base` with the kind's bold and italic flags, and unless one
// font serves all: its own face (when one is named) and its own colour.
QVLogFont Styled(const QVLogFont& base, const QVOptionBool& bold, const QVOptionBool& italic,
                 const QVMOptions& o, const QVOptionString* face, const QVOptionColorRef& color) {
  QVLogFont font(base);
  if (bold.Value) font.LogFont.lfWeight = kBold;
  if (italic.Value) font.LogFont.lfItalic = 1;
  if (o.UseOneFont.Value) return font;
  if (face != nullptr && !face->Value.IsEmpty()) font.SetFaceName(face->Value);
  font.Color = color.Value;
  return font;
}

bool IsBigOperator(const CString& text) {
  return text == "sigma" || text == "sum" || text == "product";
}

bool UsesMainFont(const CString& text) { return text == "lim" || text == "box" || text == "@"; }

// Which font a code-drawn sign uses.
enum CodeDrawnFontKind : int32_t { kCodeDrawnSymbol, kCodeDrawnMain, kCodeDrawnBig };

int32_t CodeDrawnVariant(const QVMToken& t) {
  if (t.kind != TK_CODEDRAW2) return kCodeDrawnSymbol;
  if (UsesMainFont(t.text)) return kCodeDrawnMain;
  return IsBigOperator(t.text) ? kCodeDrawnBig : kCodeDrawnSymbol;
}

QVLogFont CodeDrawnFont(int32_t variant, const QVLogFont& main, const QVLogFont& symbol) {
  if (variant == kCodeDrawnMain) return main;
  return variant == kCodeDrawnBig ? Scaled(symbol, kBigOperatorScale) : symbol;
}

// The working description of a token's kind, from the three base fonts.
QVLogFont ChooseDescription(const FontChoiceKey& k, const QVMOptions& o, const QVLogFont& main,
                            const QVLogFont& symbol, const QVLogFont& wingdings) {
  switch (k.kind) {
    case TK_FUNCTION:
      return Styled(main, o.FunctionsBold, o.FunctionsItalic, o, &o.FunctionFont, o.FunctionColor);
    case TK_UNIT: return Styled(main, o.UnitsBold, o.UnitsItalic, o, &o.UnitsFont, o.UnitColor);
    case TK_QUOTED: return Styled(main, o.QuoteBold, o.QuoteItalic, o, &o.QuoteFont, o.QuoteColor);
    case TK_VARIABLE:
      return Styled(main, o.VariablesBold, o.VariablesItalic, o, nullptr, o.VariableColor);
    case TK_GREEK: return Styled(symbol, o.GreekBold, o.GreekItalic, o, nullptr, o.GreekColor);
    case TK_SYMBOL: case TK_SPACEDSYMBOL: return Weighted(symbol, kBold);
    case TK_UNBOLDSYMBOL: return symbol;
    case TK_WDSYMBOL: return wingdings;
    case TK_MODIFIER: case TK_SUBSCRIPT: case TK_PERMUTATION: case TK_COMBINATION:
      return Weighted(main, kBold);
    case TK_LCVECTOR: return Weighted(main, kHeavy);
    case TK_WHOLENUMBER: return Scaled(main, kWholeNumberScale);
    case TK_MULTIPLY:
      switch (o.MultiplyStyle.Clamped()) {
        case 1: return Weighted(symbol, kBold);
        case 2: return main;
        default: return symbol;
      }
    case TK_CODEDRAW2: return CodeDrawnFont(k.variant, main, symbol);
    default: return main;
  }
}

void ApplyLineFormat(QVLogFont& font, const LineFormat& format) {
  if (format.Bold) font.LogFont.lfWeight = kBold;
  if (format.Italic) font.LogFont.lfItalic = 1;
  if (format.UseColour) font.Color = format.Colour;
}

// Size by level, description by kind, then the line's format.
QVLogFont DescribeKind(const FontChoiceKey& k, const QVMOptions& o) {
  QVLogFont main;
  main.Assign(o.Font.Value);
  main.Size = LevelFontSize(main.Size, k.nesting, k.script, o);
  QVLogFont symbol;
  symbol.Assign(main);
  symbol.SetFaceName("Symbol");
  QVLogFont wingdings;
  wingdings.Assign(main);
  wingdings.SetFaceName("Wingdings");
  wingdings.LogFont.lfCharSet = SYMBOL_CHARSET;

  QVLogFont chosen = ChooseDescription(k, o, main, symbol, wingdings);
  ApplyLineFormat(chosen, o.CurrentLineFormat);
  chosen.LogFont.lfQuality =
      GlyphQuality(chosen.LogFont.lfQuality, Truncate(chosen.Size * o.DrawScale));
  return chosen;
}

// Devices only: a metafile's player renders its text at a resolution of
// its own (a printer's resolution makes any text large).
LineGlyphs GlyphsOfLine(CDC& dc, const QVMOptions& o) {
  const DWORD output = ::GetObjectType(dc.GetSafeHdc());
  if (output != OBJ_DC && output != OBJ_MEMDC) return {};
  const double pixel = PixelLength(dc);
  const int32_t smallest = LevelFontSize(o.Font.Value.Size, 0, o.PowerLevelMax.Clamped(), o);
  if (smallest * o.DrawScale / pixel >= kSmoothedFromPixels) return {};
  return {NONANTIALIASED_QUALITY, pixel};
}

}  // namespace

GlyphQualityScope::GlyphQualityScope(CDC& dc, const QVMOptions& options)
    : outer_(lineGlyphs.quality), outerPixel_(lineGlyphs.pixel) {
  lineGlyphs = GlyphsOfLine(dc, options);
}

GlyphQualityScope::~GlyphQualityScope() { lineGlyphs = {outer_, outerPixel_}; }

BYTE GlyphQuality(BYTE described, int32_t size) {
  const bool set = lineGlyphs.quality != kDescribedQuality;
  if (!set || size / lineGlyphs.pixel < kHintedFromPixels) return described;
  return static_cast<BYTE>(lineGlyphs.quality);
}

FontMetrics MetricsOf(const QVMToken& token) {
  const TEXTMETRICA& tm = token.Metrics();
  return {tm.tmAscent, tm.tmDescent, tm.tmHeight, tm.tmAveCharWidth};
}

// Tokens of one kind and level share their font: while the line's scope
// lasts it is described once.
void QVMToken::DescribeFont(const QVMOptions& o, QVMTokenFactory& factory) {
  FontChoices& fonts = factory.fonts_;
  const FontChoiceKey key{kind, CodeDrawnVariant(*this), nestingLevel, scriptLevel};
  const FontChoice* choice = fonts.Recall(key);
  if (choice == nullptr) {
    choice = fonts.Intern(DescribeKind(key, o), o.DrawScale);
    fonts.Remember(key, choice);
  }
  SetFont(choice, factory);
}

bool QVMToken::SelectFont(CDC& dc, const QVMOptions& o, QVMTokenFactory& factory, bool withShapes,
                          bool later) {
  DescribeFont(o, factory);
  const FontChoice& font = *Paint()->look->font;
  const FontName& key = font.key;
  TextMemory* memory = MemoryScope::Current();
  // Metrics not yet remembered are read from the selected font.
  const bool knowsMetrics = !needsLayout || (memory && memory->Of(key, font.memory).FindMetrics());
  QVFont& realiser = Realiser(factory);
  realiser.Description.Assign(font.Description);
  realiser.Scale = font.Scale;
  const bool taken = SelectSizedFont(dc, realiser, key, later && knowsMetrics, &font.memory);
  // A context that cannot answer (or a missing font) leaves zero metrics;
  // every division by them is guarded. A laid-out token keeps the metrics
  // its layout was made with (drawing reads them; asking again is slow).
  if (needsLayout) {
    TEXTMETRICA metrics;
    ReadMetrics(dc, key, metrics, &font.memory);
    SetMetrics(metrics, factory);
  }
  if (!withShapes) return taken;

  const COLORREF ink = o.CurrentLineFormat.UseColour ? o.CurrentLineFormat.Colour : o.Font.Value.Color;
  ShapePart& shapes = Shapes(factory);
  shapes.pen.Description.Assign(o.GeneralPen.Value);
  shapes.pen.Description.Color = ink;
  shapes.pen.Scale = o.DrawScale;
  shapes.brush.Description.Mode = 0;
  shapes.brush.Description.Style = 1;
  shapes.brush.Description.Color = ink;
  const bool linger = LingeringFonts::Active(dc);
  if (HPEN kept = memory ? memory->KeptPen(shapes.pen.RealisedOn(dc)) : nullptr)
    shapes.pen.SelectKept(dc, kept, linger);
  else
    shapes.pen.Select(dc);
  if (HBRUSH kept = memory ? memory->KeptBrush(shapes.brush.Description.ToLogBrush()) : nullptr)
    shapes.brush.SelectKept(dc, kept, linger);
  else
    shapes.brush.Select(dc);
  return taken;
}

void QVMToken::DeselectFont(CDC& dc, QVMTokenFactory& factory) {
  if (Paint() == nullptr) return;  // nothing was selected
  if (!factory.shapesOf_.empty()) {
    const auto shapes = factory.shapesOf_.find(this);
    if (shapes != factory.shapesOf_.end()) {
      shapes->second->brush.Deselect(dc);
      shapes->second->pen.Deselect(dc);
    }
  }
  QVFont* const* realiser = factory.RealiserOf(this);
  if (realiser == nullptr) return;
  (*realiser)->Deselect(dc);
  ReleaseRealiser(factory);
}

bool SelectSizedFont(CDC& dc, QVFont& font, const FontName& key, bool later,
                     TextMemory::FontLink* link) {
  TextMemory* memory = MemoryScope::Current();
  HFONT kept = memory == nullptr ? nullptr
               : link != nullptr ? memory->KeptFont(dc, key, *link)
                                 : memory->KeptFont(dc, key);
  if (kept == nullptr) {
    font.Select(dc, true);
    return false;
  }
  const bool linger = LingeringFonts::Active(dc);
  if (later && linger) {
    font.TakeKept(dc, kept);
    return true;
  }
  font.SelectKept(dc, kept, linger);
  return false;
}

void ReadMetrics(CDC& dc, const FontName& font, TEXTMETRICA& metrics, TextMemory::FontLink* link) {
  TextMemory* memory = MemoryScope::Current();
  const TEXTMETRICA* known = memory == nullptr ? nullptr
                             : link != nullptr ? memory->Of(font, *link).FindMetrics()
                                               : memory->FindMetrics(font);
  if (known != nullptr) {
    metrics = *known;
    return;
  }
  if (!dc.GetTextMetrics(&metrics)) {
    std::memset(&metrics, 0, sizeof metrics);
    return;
  }
  if (memory) memory->KeepMetrics(font, metrics);
}

SelectedToken::SelectedToken(QVMToken& token, CDC& dc, const QVMOptions& options,
                             QVMTokenFactory& factory, bool withShapes)
    : token_(token), dc_(dc), factory_(factory) {
  // A construct's own font is often never drawn with (its rows have
  // theirs): it is selected only when a text call needs it.
  const bool taken = token_.SelectFont(dc_, options, factory_, withShapes, true);
  const FontChoice& font = token_.Font();
  font_.emplace(font.key, nullptr, font.memory);
  font_->Hold(token_.SelectedFont(factory_), font.Description.Color, !taken);
}

SelectedToken::~SelectedToken() {
  font_.reset();
  token_.DeselectFont(dc_, factory_);
}

namespace {

template <size_t N>
struct BytesHash {
  size_t operator()(const std::array<char, N>& bytes) const { return MixBytes(bytes.data(), N); }
};

// What makes two choices the same: every field a font is realised from.
constexpr size_t kChoiceBytes = sizeof(LOGFONTA) + sizeof(COLORREF) + sizeof(int32_t) + sizeof(double);
using ChoiceBytes = std::array<char, kChoiceBytes>;

ChoiceBytes BytesOf(const QVLogFont& description, double scale) {
  ChoiceBytes bytes;
  char* at = bytes.data();
  std::memcpy(at, &description.LogFont, sizeof(LOGFONTA));
  at += sizeof(LOGFONTA);
  std::memcpy(at, &description.Color, sizeof(COLORREF));
  at += sizeof(COLORREF);
  std::memcpy(at, &description.Size, sizeof(int32_t));
  at += sizeof(int32_t);
  std::memcpy(at, &scale, sizeof(double));
  return bytes;
}

// The fields of text metrics, without the padding after the last.
constexpr size_t kMetricBytes = offsetof(TEXTMETRICA, tmCharSet) + sizeof(BYTE);
using MetricBytes = std::array<char, kMetricBytes>;

MetricBytes BytesOf(const TEXTMETRICA& metrics) {
  MetricBytes bytes;
  std::memcpy(bytes.data(), &metrics, kMetricBytes);
  return bytes;
}

}  // namespace

struct FontChoices::Tables {
  std::deque<FontChoice> choices;
  std::unordered_map<ChoiceBytes, const FontChoice*, BytesHash<kChoiceBytes>> byBytes;
  std::deque<TEXTMETRICA> metrics;
  std::unordered_map<MetricBytes, const TEXTMETRICA*, BytesHash<kMetricBytes>> metricsByBytes;
  std::deque<FontLook> looks;
  std::map<std::pair<const FontChoice*, const TEXTMETRICA*>, const FontLook*> looksByPair;
  // By kind and variant, the levels met and their fonts: a line has few.
  struct Remembered {
    FontChoiceKey key;
    const FontChoice* choice;
  };
  std::vector<std::vector<Remembered>> byKind;  // slots 0..kKindSlots-1
  std::vector<Remembered>* Levels(const FontChoiceKey& key, bool make);
};

namespace {

// Every kind and variant has a slot (kinds number below 64, variants 4).
constexpr int32_t kKindSlots = 64 * 4;

int64_t KindSlot(const FontChoiceKey& key) { return int64_t{key.kind} * 4 + key.variant; }

}  // namespace

FontChoices::FontChoices() : tables_(std::make_unique<Tables>()) {}
FontChoices::~FontChoices() = default;

FontChoices::Scope::Scope(FontChoices& choices) : choices_(choices) {
  if (choices_.depth_++ > 0) return;
  choices_.tables_->byKind.clear();
}

FontChoices::Scope::~Scope() { --choices_.depth_; }

std::vector<FontChoices::Tables::Remembered>* FontChoices::Tables::Levels(const FontChoiceKey& key,
                                                                          bool make) {
  const int64_t slot = KindSlot(key);
  if (slot < 0 || slot >= kKindSlots) return nullptr;  // described each time
  if (byKind.empty()) {
    if (!make) return nullptr;
    byKind.resize(kKindSlots);
  }
  return &byKind[static_cast<size_t>(slot)];
}

const FontChoice* FontChoices::Recall(const FontChoiceKey& key) const {
  if (depth_ == 0) return nullptr;
  const std::vector<Tables::Remembered>* levels = tables_->Levels(key, false);
  if (levels == nullptr) return nullptr;
  for (const Tables::Remembered& r : *levels)
    if (r.key == key) return r.choice;
  return nullptr;
}

void FontChoices::Remember(const FontChoiceKey& key, const FontChoice* choice) {
  if (depth_ == 0) return;
  if (std::vector<Tables::Remembered>* levels = tables_->Levels(key, true))
    levels->push_back({key, choice});
}

const FontChoice* FontChoices::Intern(const QVLogFont& description, double scale) {
  const auto [at, made] = tables_->byBytes.try_emplace(BytesOf(description, scale), nullptr);
  if (!made) return at->second;
  FontChoice& choice = tables_->choices.emplace_back();
  choice.Description.Assign(description);
  choice.Scale = scale;
  choice.key = FontKey(description, scale);
  at->second = &choice;
  return &choice;
}

const TEXTMETRICA* FontChoices::Intern(const TEXTMETRICA& metrics, const TEXTMETRICA*& last) {
  if (last != nullptr && std::memcmp(last, &metrics, kMetricBytes) == 0) return last;
  Tables& t = *tables_;
  const auto [at, made] = t.metricsByBytes.try_emplace(BytesOf(metrics), nullptr);
  if (made) at->second = &t.metrics.emplace_back(metrics);
  last = at->second;
  return last;
}

const FontLook* FontChoices::Look(const FontChoice* font, const TEXTMETRICA* metrics) {
  const FontLook* const* last = font == nullptr      ? nullptr
                                : metrics == nullptr ? &font->bare
                                                     : &font->look;
  if (last != nullptr && *last != nullptr && (*last)->metrics == metrics) return *last;
  Tables& t = *tables_;
  const auto [at, made] = t.looksByPair.try_emplace({font, metrics}, nullptr);
  if (made) at->second = &t.looks.emplace_back(FontLook{font, metrics});
  if (font != nullptr) (metrics == nullptr ? font->bare : font->look) = at->second;
  return at->second;
}

void FontChoices::Clear() { tables_ = std::make_unique<Tables>(); }
