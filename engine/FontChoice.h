// Font choice's types: FontChoiceKey (what a token's font follows),
// FontChoices (the fonts and metrics of one line's tokens, each held once),
// FontChoice (a token's font) and FontLook (a font with its metrics).
// Windows only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/FontName.h"
#include "engine/TextMemory.h"
#include "options/LogObjects.h"

struct FontChoice;
struct FontLook;

// What a token's font description follows, besides options that stand
// still while a line is measured or drawn.
struct FontChoiceKey {
  int32_t kind = 0;
  int32_t variant = 0;  // which font a code-drawn sign uses
  int32_t nesting = 0;
  double script = 0.0;
  bool operator==(const FontChoiceKey& other) const = default;
};

// The fonts and metrics the tokens of one line point to, each held once at
// a fixed place for as long as the tokens are. While a line is measured or
// drawn (a Scope lasts), the font of each key is remembered.
class FontChoices {
 public:
  FontChoices();
  ~FontChoices();
  FontChoices(const FontChoices&) = delete;
  FontChoices& operator=(const FontChoices&) = delete;

  // The options may change between scopes: each outermost one starts
  // without remembered fonts.
  class Scope {
   public:
    explicit Scope(FontChoices& choices);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FontChoices& choices_;
  };

  // The font remembered for `key` in the scope under way; null outside one.
  const FontChoice* Recall(const FontChoiceKey& key) const;
  void Remember(const FontChoiceKey& key, const FontChoice* choice);
  // The one choice of this description and scale.
  const FontChoice* Intern(const QVLogFont& description, double scale);
  // The one copy of these metrics; `last`, the copy a font's tokens read
  // before, is checked first and then becomes the copy.
  const TEXTMETRICA* Intern(const TEXTMETRICA& metrics, const TEXTMETRICA*& last);
  // The one pair of this font and these metrics (either may be null).
  const FontLook* Look(const FontChoice* font, const TEXTMETRICA* metrics);
  void Clear();

 private:
  struct Tables;
  std::unique_ptr<Tables> tables_;
  int depth_ = 0;
};

// A token's font: the description of its kind and level, the scale it is
// drawn at and the name of the font it realises. Tokens in the same font
// share one: a long line measures millions of tokens in a few dozen fonts.
struct FontChoice {
  QVLogFont Description;
  double Scale = 1.0;
  FontName key;
  mutable TextMemory::FontLink memory;           // where the memory in use keeps it
  mutable const TEXTMETRICA* metrics = nullptr;  // the shared metrics read last
  // The pairs of this font made last, without metrics and with: a
  // token's font is described before its metrics are read.
  mutable const FontLook* bare = nullptr;
  mutable const FontLook* look = nullptr;
};

// A token's font and the metrics its layout read, held once per line for
// all tokens with both the same.
struct FontLook {
  const FontChoice* font = nullptr;
  const TEXTMETRICA* metrics = nullptr;
};
