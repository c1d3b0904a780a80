// The scopes measuring and drawing share on a thread.
#include "engine/DrawingScope.h"

#include <utility>

namespace {

// The scopes in force on this thread. One object: the toolchain emulates
// thread-local storage with a lock taken at every reach, so the object
// lives there but is reached through a Win32 slot of the thread's own
// (a read of its thread block), filled at the thread's first reach.
struct Scopes {
  TextMemory* memory = nullptr;
  FontInUse* font = nullptr;
  LingeringFonts* lingering = nullptr;
  uint64_t endedFontScopes = 0;
};
thread_local Scopes threadScopes;
const DWORD kScopesSlot = ::TlsAlloc();

Scopes& ThreadScopes() {
  if (void* known = ::TlsGetValue(kScopesSlot)) return *static_cast<Scopes*>(known);
  Scopes& made = threadScopes;
  ::TlsSetValue(kScopesSlot, &made);
  return made;
}

}  // namespace

MemoryScope::MemoryScope(TextMemory& memory, CDC& dc) {
  Scopes& current = ThreadScopes();
  if (current.memory != nullptr) return;
  memory.Follow(dc);
  current.memory = &memory;
  lent_ = true;
}

MemoryScope::~MemoryScope() {
  if (lent_) ThreadScopes().memory = nullptr;
}

TextMemory* MemoryScope::Current() { return ThreadScopes().memory; }

FontInUse::FontInUse(const FontName& key, std::function<void()> realise,
                     const TextMemory::FontLink& link)
    : key_(key), link_(link), realise_(std::move(realise)) {
  Scopes& current = ThreadScopes();
  outer_ = current.font;
  selectedAt_ = current.endedFontScopes;
  current.font = this;
}

FontInUse::~FontInUse() {
  Scopes& current = ThreadScopes();
  current.font = outer_;
  ++current.endedFontScopes;
}

void FontInUse::Hold(HFONT font, COLORREF color, bool selected) {
  font_ = font;
  color_ = color;
  unselected_ = !selected;
  selectedAt_ = ThreadScopes().endedFontScopes;
}

bool FontInUse::Stale() const {
  return unselected_ || selectedAt_ != ThreadScopes().endedFontScopes;
}

FontInUse* FontInUse::Current() { return ThreadScopes().font; }

TextScopes CurrentTextScopes() {
  const Scopes& current = ThreadScopes();
  return {current.memory, current.font};
}

void FontInUse::Realise() {
  if (!realise_) return;
  const auto realise = std::move(realise_);
  realise_ = nullptr;
  realise();
}

LingeringFonts::LingeringFonts(CDC& dc)
    : dc_(dc),
      font_(::GetCurrentObject(dc.GetSafeHdc(), OBJ_FONT)),
      color_(dc.GetTextColor()),
      pen_(::GetCurrentObject(dc.GetSafeHdc(), OBJ_PEN)),
      brush_(::GetCurrentObject(dc.GetSafeHdc(), OBJ_BRUSH)),
      outer_(ThreadScopes().lingering) {
  ThreadScopes().lingering = this;
}

LingeringFonts::~LingeringFonts() {
  ThreadScopes().lingering = outer_;
  if (::GetCurrentObject(dc_.GetSafeHdc(), OBJ_FONT) != font_) dc_.SelectObject(font_);
  if (dc_.GetTextColor() != color_) dc_.SetTextColor(color_);
  PutShapesBack();
}

void LingeringFonts::PutShapesBack() {
  if (::GetCurrentObject(dc_.GetSafeHdc(), OBJ_PEN) != pen_) dc_.SelectObject(pen_);
  if (::GetCurrentObject(dc_.GetSafeHdc(), OBJ_BRUSH) != brush_) dc_.SelectObject(brush_);
}

bool LingeringFonts::Active(const CDC& dc) {
  const LingeringFonts* lingering = ThreadScopes().lingering;
  return lingering != nullptr && &lingering->dc_ == &dc;
}

// Only a scope that ended inside the innermost one that holds a font can
// have left another font selected.
void SelectCurrentFont(CDC& dc) {
  if (!LingeringFonts::Active(dc)) return;
  const Scopes& current = ThreadScopes();
  FontInUse* font = current.font;
  while (font != nullptr && font->font_ == nullptr) font = font->outer_;
  if (font == nullptr || !font->Stale()) return;
  if (::GetCurrentObject(dc.GetSafeHdc(), OBJ_FONT) != font->font_) dc.SelectObject(font->font_);
  if (dc.GetTextColor() != font->color_) dc.SetTextColor(font->color_);
  font->unselected_ = false;
  font->selectedAt_ = current.endedFontScopes;
}
