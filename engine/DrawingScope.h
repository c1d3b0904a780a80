// The per-thread state that measuring and drawing share: MemoryScope (the
// text memory lent to TextSize), FontInUse (the font it measures with),
// LingeringFonts (fonts left selected between tokens) and
// SelectCurrentFont. Windows only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/FontName.h"
#include "engine/TextMemory.h"
#include "framework/Dc.h"

// Makes `memory` the one TextSize uses until the scope ends, unless an
// outer scope lent one already (a list lends its memory to its lines).
class MemoryScope {
 public:
  MemoryScope(TextMemory& memory, CDC& dc);
  ~MemoryScope();
  MemoryScope(const MemoryScope&) = delete;
  MemoryScope& operator=(const MemoryScope&) = delete;

  static TextMemory* Current();

 private:
  bool lent_ = false;
};

// The font TextSize measures with until the scope ends. `realise`, when
// given, selects the font into the context the first time a text is not
// remembered (a token whose texts are all known is never selected).
class FontInUse {
 public:
  explicit FontInUse(const FontName& key, std::function<void()> realise = nullptr,
                     const TextMemory::FontLink& link = {});
  ~FontInUse();
  FontInUse(const FontInUse&) = delete;
  FontInUse& operator=(const FontInUse&) = delete;

  static FontInUse* Current();
  const FontName& Key() const { return key_; }
  // What `memory` remembers of the scope's font.
  TextMemory::FontMemory& Memory(TextMemory& memory) { return memory.Of(key_, link_); }
  // The font and text colour of the scope, for SelectCurrentFont; unless
  // `selected`, SelectCurrentFont selects them first.
  void Hold(HFONT font, COLORREF color, bool selected = true);
  // Selects the font when it is not yet selected.
  void Realise();

 private:
  FontName key_;
  TextMemory::FontLink link_;
  std::function<void()> realise_;
  FontInUse* outer_;
  HFONT font_ = nullptr;
  COLORREF color_ = 0;
  // Its font was never selected, or a scope inside this one ended since it
  // was (the context may hold that scope's font): scopes end in order, so
  // any scope ended since then was inside this one, and a count of ended
  // scopes tells without a walk over the outer scopes at each end.
  bool unselected_ = false;
  uint64_t selectedAt_ = 0;  // ended scopes when the font was last selected
  bool Stale() const;

  friend void SelectCurrentFont(CDC& dc);
};

// The memory and the font in use, found in one reach for the thread's
// scopes (text questions ask for both, millions of times in a long line).
struct TextScopes {
  TextMemory* memory;
  FontInUse* font;
};
TextScopes CurrentTextScopes();

// While it lasts, a kept font stays selected in `dc` after its token is
// done, so a row of tokens selects a font only where it changes; before a
// text call, SelectCurrentFont selects the font of the innermost scope
// again. Kept pens and brushes stay selected the same way (a token that
// draws shapes selects its own). At its end the context gets back the font,
// text colour, pen and brush it had.
class LingeringFonts {
 public:
  explicit LingeringFonts(CDC& dc);
  ~LingeringFonts();
  LingeringFonts(const LingeringFonts&) = delete;
  LingeringFonts& operator=(const LingeringFonts&) = delete;

  static bool Active(const CDC& dc);
  // Gives the context back the pen and brush it had, before drawing with
  // them.
  void PutShapesBack();

 private:
  CDC& dc_;
  HGDIOBJ font_;
  COLORREF color_;
  HGDIOBJ pen_;
  HGDIOBJ brush_;
  LingeringFonts* outer_;
};

// Selects the font and colour of the innermost FontInUse that holds one,
// where fonts linger and another is selected.
void SelectCurrentFont(CDC& dc);
