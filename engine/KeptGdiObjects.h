// KeptFonts: fonts held realised across measures and draws. The pens and
// brushes kept beside them are TextMemory's (KeptGdiObjects.cpp). Windows
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/FontName.h"
#include "framework/Dc.h"

// Fonts created once per realised font and held realised. Wine keeps only
// about ten fonts realised once no context holds them; a document uses more
// (sizes by level, Symbol, bold and italic kinds), and realising one again
// (FreeType's loading and hinting of every glyph) costs a hundred times its
// drawing. Each font kept here stays selected in a one-pixel context of its
// own, made on the terms of the context it is drawn on, so its realisation
// and its rendered glyphs live as long as it is kept.
class KeptFonts {
 public:
  KeptFonts();
  ~KeptFonts();
  KeptFonts(const KeptFonts&) = delete;
  KeptFonts& operator=(const KeptFonts&) = delete;

  // A measure or draw begins: no font is selected anywhere but in its
  // holder, and those the last ones used may be let go.
  void Begin();
  // The font named `key`, kept for drawing on `dc`; null when `limit`
  // fonts are kept and all of them serve the measure or draw under way.
  HFONT Find(CDC& dc, const FontName& key, size_t limit);
  void Clear();
  // The measure or draw under way: a font found during it stays kept
  // until it ends.
  uint64_t Work() const { return work_; }

 private:
  struct Holder;
  // Lets go of the font used longest ago, unless the present work uses it.
  bool LetOneGo();

  std::unordered_map<FontName, std::unique_ptr<Holder>, FontNameHash> fonts_;
  uint64_t work_ = 0;  // the measure or draw under way
};
