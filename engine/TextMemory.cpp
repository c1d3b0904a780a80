// Remembered text extents and font metrics.
#include "engine/TextMemory.h"

#include <atomic>
#include <cstdlib>

namespace {

// Past this many answers the memory starts afresh: a document's fonts and
// texts are far fewer, a long editing session is not.
constexpr size_t kMemoryLimit = 8192;

}  // namespace

// Measured over a thousand pixels, so that 0.01 mm units keep their fraction.
double PixelLength(CDC& dc) {
  constexpr int kSpan = 1000;
  POINT points[2] = {{0, 0}, {kSpan, 0}};
  if (!dc.DPtoLP(points, 2) || points[1].x == points[0].x) return 1.0;
  return std::abs(points[1].x - points[0].x) / static_cast<double>(kSpan);
}

namespace {

// Generations of font memories, never the same twice in the program.
uint64_t NewGeneration() {
  static std::atomic<uint64_t> generations{0};
  return ++generations;
}

}  // namespace

TextMemory::TextMemory() : generation_(NewGeneration()) {}
TextMemory::~TextMemory() = default;

const CSize* TextMemory::FontMemory::FindExtent(const CString& text) const {
  if (text.GetLength() == 1) {
    const auto code = static_cast<unsigned char>(text.GetAt(0));
    return knowsCharacter_[code] ? &characters_[code] : nullptr;
  }
  const auto found = texts_.find(text.str());
  return found == texts_.end() ? nullptr : &found->second;
}

const GlyphInk* TextMemory::FontMemory::FindInk(unsigned char code) const {
  const uint16_t at = inkAt_[code];
  return at == 0 ? nullptr : &inks_[at - 1u];
}

const TextMemory::FontMemory::CharWidths* TextMemory::FontMemory::FindWidths(
    unsigned char code) const {
  for (const CharWidths& known : widths_)
    if (known.code == code) return &known;
  return nullptr;
}

TextMemory::FontMemory& TextMemory::Of(const FontName& font, FontLink& link) {
  if (link.memory == this && link.generation == generation_) return *link.found;
  link = {this, generation_, &Of(font)};
  return *link.found;
}

TextMemory::FontMemory& TextMemory::Of(const FontName& font) {
  std::unique_ptr<FontMemory>& memory = fonts_[font];
  if (memory == nullptr) memory = std::make_unique<FontMemory>();
  return *memory;
}

// A document's brackets come in a few dozen heights: past this many piece
// fonts, they are named afresh.
constexpr size_t kPieceFontLimit = 64;

// A bracket asks for its piece font several times while it is measured,
// and neighbouring brackets mostly share one: the last one found is tried
// first.
TextMemory::PieceFont* TextMemory::FindPieceFont(int32_t size) {
  if (lastPieceFont_ != nullptr && lastPieceFont_->size == size) return lastPieceFont_;
  const auto found = pieceFonts_.find(size);
  if (found == pieceFonts_.end()) return nullptr;
  lastPieceFont_ = &found->second;
  return lastPieceFont_;
}

TextMemory::PieceFont& TextMemory::KeepPieceFont(int32_t size, const FontName& key) {
  if (pieceFonts_.size() >= kPieceFontLimit) pieceFonts_.clear();
  lastPieceFont_ = &pieceFonts_.insert_or_assign(size, PieceFont{size, key, {}}).first->second;
  return *lastPieceFont_;
}

const TextMemory::FontMemory* TextMemory::Find(const FontName& font) const {
  const auto found = fonts_.find(font);
  return found == fonts_.end() ? nullptr : found->second.get();
}

void TextMemory::Forget() {
  fonts_.clear();
  generation_ = NewGeneration();
  metricsCount_ = 0;
  extentCount_ = 0;
}

void TextMemory::Follow(CDC& dc) {
  const CSize window = dc.GetWindowExt(), viewport = dc.GetViewportExt();
  const std::array<int, 8> context{dc.GetMapMode(),        dc.GetDeviceCaps(LOGPIXELSX),
                                   dc.GetDeviceCaps(LOGPIXELSY), dc.GetDeviceCaps(TECHNOLOGY),
                                   window.cx,              window.cy,
                                   viewport.cx,            viewport.cy};
  // A metafile context answers through a screen context: the same terms,
  // but its output is no raster device.
  const DWORD output = ::GetObjectType(dc.GetSafeHdc());
  keepsFonts_ = !dc.IsPrinting() && context[3] == DT_RASDISPLAY &&
                (output == OBJ_DC || output == OBJ_MEMDC);
  keptFonts_.Begin();
  if (context == context_) return;
  context_ = context;
  ++contextCount_;
  pixel_ = PixelLength(dc);
  Forget();
  keptFonts_.Clear();
  pens_.clear();
  brushes_.clear();
}

const TEXTMETRICA* TextMemory::FindMetrics(const FontName& font) const {
  const FontMemory* memory = Find(font);
  return memory == nullptr ? nullptr : memory->FindMetrics();
}

void TextMemory::KeepMetrics(const FontName& font, const TEXTMETRICA& metrics) {
  ForgetWhenFull();
  FontMemory& memory = Of(font);
  if (!memory.hasMetrics_) ++metricsCount_;
  memory.hasMetrics_ = true;
  memory.metrics_ = metrics;
}

void TextMemory::KeepExtent(const FontName& font, const CString& text, CSize size) {
  ForgetWhenFull();
  FontMemory& memory = Of(font);
  if (text.GetLength() == 1) {
    const auto code = static_cast<unsigned char>(text.GetAt(0));
    if (!memory.knowsCharacter_[code]) ++extentCount_;
    memory.knowsCharacter_[code] = true;
    memory.characters_[code] = size;
    return;
  }
  if (memory.texts_.insert_or_assign(text.str(), size).second) ++extentCount_;
}

void TextMemory::KeepInk(const FontName& font, unsigned char code, const GlyphInk& ink) {
  ForgetWhenFull();
  FontMemory& memory = Of(font);
  if (memory.inkAt_[code] != 0) {
    memory.inks_[memory.inkAt_[code] - 1u] = ink;
    return;
  }
  memory.inks_.push_back(ink);
  memory.inkAt_[code] = static_cast<uint16_t>(memory.inks_.size());
  ++extentCount_;
}

void TextMemory::KeepWidths(const FontName& font, const FontMemory::CharWidths& widths) {
  ForgetWhenFull();
  FontMemory& memory = Of(font);
  if (memory.FindWidths(widths.code) != nullptr) return;
  memory.widths_.push_back(widths);
  ++extentCount_;
}

void TextMemory::ForgetWhenFull() {
  if (Size() >= kMemoryLimit) Forget();
}
