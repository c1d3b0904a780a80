// TextMemory: text extents and font metrics remembered per realised font
// and text, so that one question to GDI serves every repeat of the same
// "x", "=" or "2" while a line or a list is measured and drawn (every
// question is a round trip through the system, and slow under Wine).
// A MemoryScope lends a memory to everything measured in its extent; a
// FontInUse names the font the context holds (or will hold once asked) for
// TextSize (both in DrawingScope.h). Without both, TextSize asks the
// context. Windows only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/FontName.h"
#include "engine/KeptGdiObjects.h"
#include "engine/LayoutRules.h"
#include "framework/Dc.h"
#include "options/LogObjects.h"
#include "options/Realisers.h"

// The length of one device pixel in the context's logical units (1 where
// the context cannot tell).
double PixelLength(CDC& dc);

class TextMemory {
 public:
  TextMemory();
  ~TextMemory();
  TextMemory(const TextMemory&) = delete;
  TextMemory& operator=(const TextMemory&) = delete;

  // What is remembered of one font. Most texts measured are one
  // character: those are found by their code.
  class FontMemory {
   public:
    const TEXTMETRICA* FindMetrics() const { return hasMetrics_ ? &metrics_ : nullptr; }
    const CSize* FindExtent(const CString& text) const;
    const GlyphInk* FindInk(unsigned char code) const;
    // The character's ABC widths, or that the context had none to give.
    struct CharWidths {
      unsigned char code;
      bool known;
      ABC abc;
    };
    const CharWidths* FindWidths(unsigned char code) const;

   private:
    friend class TextMemory;
    bool hasMetrics_ = false;
    TEXTMETRICA metrics_{};
    std::array<bool, 256> knowsCharacter_{};
    std::array<CSize, 256> characters_{};
    std::unordered_map<std::string, CSize> texts_;  // the others
    std::array<uint16_t, 256> inkAt_{};  // 1 + index in inks_; 0 for none
    std::vector<GlyphInk> inks_;
    std::vector<CharWidths> widths_;  // a few piece codes per font
    HFONT kept_ = nullptr;  // the kept font, when found during work keptIn_
    uint64_t keptIn_ = 0;
  };
  // Where a font's memory was found last, so that a font in use finds it
  // again without naming it; good until the memory forgets.
  struct FontLink {
    const TextMemory* memory = nullptr;
    uint64_t generation = 0;
    FontMemory* found = nullptr;
  };
  // What is remembered of `font` (nothing yet, the first time), through
  // `link` when it is still good.
  FontMemory& Of(const FontName& font, FontLink& link);
  // The Symbol fonts of stretched pieces differ only in size: each is
  // named, with its link, once and not at every use.
  struct PieceFont {
    int32_t size;
    FontName key;
    FontLink link;
  };
  // The piece font of `size`; null until KeepPieceFont.
  PieceFont* FindPieceFont(int32_t size);
  PieceFont& KeepPieceFont(int32_t size, const FontName& key);

  // Forgets everything when the context's units or resolution differ from
  // those the remembered answers were given in.
  void Follow(CDC& dc);
  // Counts the changes of context Follow saw: layout measured under
  // another count was measured on other terms.
  uint64_t ContextCount() const { return contextCount_; }
  const TEXTMETRICA* FindMetrics(const FontName& font) const;
  void KeepMetrics(const FontName& font, const TEXTMETRICA& metrics);
  void KeepExtent(const FontName& font, const CString& text, CSize size);
  void KeepInk(const FontName& font, unsigned char code, const GlyphInk& ink);
  void KeepWidths(const FontName& font, const FontMemory::CharWidths& widths);
  // The pixel length of the context Follow was given.
  double Pixel() const { return pixel_; }
  size_t Size() const { return extentCount_ + metricsCount_; }
  // A kept font for drawing on a raster display or memory context (the
  // one Follow was given); null for any other (a metafile records the font
  // made for each token, a printer realises its own).
  HFONT KeptFont(CDC& dc, const FontName& key);
  // The same, found again without naming it when the work under way found
  // it before.
  HFONT KeptFont(CDC& dc, const FontName& key, FontLink& link);
  // Pens and brushes kept the same way (made once, no realisation to keep);
  // null where fonts are not kept or when a few dozen are kept already.
  HPEN KeptPen(const RealisedPen& pen);
  HBRUSH KeptBrush(const LOGBRUSH& brush);

 private:
  void ForgetWhenFull();

  void Forget();
  FontMemory& Of(const FontName& font);
  const FontMemory* Find(const FontName& font) const;

  std::array<int, 8> context_{};
  uint64_t contextCount_ = 0;
  double pixel_ = 1.0;
  std::unordered_map<FontName, std::unique_ptr<FontMemory>, FontNameHash> fonts_;
  std::unordered_map<int32_t, PieceFont> pieceFonts_;  // by size
  PieceFont* lastPieceFont_ = nullptr;                 // one of pieceFonts_
  // Changes whenever the fonts' memories are let go (unique in the
  // program, so a link to another memory never matches).
  uint64_t generation_;
  size_t metricsCount_ = 0;
  size_t extentCount_ = 0;
  bool keepsFonts_ = false;
  KeptFonts keptFonts_;
  std::vector<std::pair<RealisedPen, std::unique_ptr<CPen>>> pens_;
  std::vector<std::pair<LOGBRUSH, std::unique_ptr<CBrush>>> brushes_;
};
