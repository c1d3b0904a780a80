// Fonts, pens and brushes kept made (and fonts realised) across measures
// and draws.
#include "engine/KeptGdiObjects.h"

#include <memory>
#include <utility>

#include "engine/TextMemory.h"

namespace {

// Past this many kept fonts the one used longest ago is let go. A document
// of twenty heavy lines uses about fifty (the stretched bracket and
// integral pieces come in many sizes), the 259 equations of the bench's
// corpus eighty; each costs a memory context, a bitmap and a font.
constexpr size_t kFontLimit = 128;

}  // namespace

HFONT TextMemory::KeptFont(CDC& dc, const FontName& key) {
  return keepsFonts_ ? keptFonts_.Find(dc, key, kFontLimit) : nullptr;
}

HFONT TextMemory::KeptFont(CDC& dc, const FontName& key, FontLink& link) {
  if (!keepsFonts_) return nullptr;
  FontMemory& memory = Of(key, link);
  if (memory.kept_ != nullptr && memory.keptIn_ == keptFonts_.Work()) return memory.kept_;
  memory.kept_ = keptFonts_.Find(dc, key, kFontLimit);
  memory.keptIn_ = keptFonts_.Work();
  return memory.kept_;
}

// A document draws with a handful of pens and brushes.
constexpr size_t kShapeLimit = 32;

HPEN TextMemory::KeptPen(const RealisedPen& pen) {
  if (!keepsFonts_) return nullptr;
  for (const auto& [made, kept] : pens_)
    if (made == pen) return static_cast<HPEN>(kept->m_hObject);
  if (pens_.size() >= kShapeLimit) return nullptr;
  auto kept = std::make_unique<CPen>();
  if (!pen.CreateIn(*kept)) return nullptr;
  pens_.emplace_back(pen, std::move(kept));
  return static_cast<HPEN>(pens_.back().second->m_hObject);
}

HBRUSH TextMemory::KeptBrush(const LOGBRUSH& brush) {
  if (!keepsFonts_) return nullptr;
  for (const auto& [made, kept] : brushes_)
    if (made.lbStyle == brush.lbStyle && made.lbColor == brush.lbColor &&
        made.lbHatch == brush.lbHatch)
      return static_cast<HBRUSH>(kept->m_hObject);
  if (brushes_.size() >= kShapeLimit) return nullptr;
  auto kept = std::make_unique<CBrush>();
  if (!kept->CreateBrushIndirect(&brush)) return nullptr;
  brushes_.emplace_back(brush, std::move(kept));
  return static_cast<HBRUSH>(brushes_.back().second->m_hObject);
}

// The font selected in a one-pixel memory context with the drawing
// context's pixel format and mapping.
struct KeptFonts::Holder {
  explicit Holder(CDC& dc, const LOGFONTA& description) {
    font.CreateFontIndirect(&description);
    if (!holder.CreateCompatibleDC(&dc)) return;
    bitmap.CreateCompatibleBitmap(&dc, 1, 1);
    previousBitmap = holder.SelectObject(bitmap.m_hObject);
    CopyMapping(dc);
    previousFont = holder.SelectObject(font.m_hObject);
  }
  // The drawing context's scale as free extents, which give the same
  // transform: under Wine, setting a metric mapping mode takes about half a
  // millisecond (more than realising the font), free extents a few
  // microseconds.
  void CopyMapping(CDC& dc) {
    if (dc.GetMapMode() == MM_TEXT) return;
    const CSize window = dc.GetWindowExt(), viewport = dc.GetViewportExt();
    holder.SetMapMode(MM_ANISOTROPIC);
    holder.SetWindowExt(window.cx, window.cy);
    holder.SetViewportExt(viewport.cx, viewport.cy);
  }
  ~Holder() {
    if (previousFont) holder.SelectObject(previousFont);
    if (previousBitmap) holder.SelectObject(previousBitmap);
    holder.DeleteDC();
  }
  CFont font;
  CBitmap bitmap;
  CDC holder;
  HGDIOBJ previousFont = nullptr, previousBitmap = nullptr;
  uint64_t used = 0;  // the last measure or draw that asked for it
};

KeptFonts::KeptFonts() = default;
KeptFonts::~KeptFonts() = default;

void KeptFonts::Begin() { ++work_; }

HFONT KeptFonts::Find(CDC& dc, const FontName& key, size_t limit) {
  auto found = fonts_.find(key);
  if (found == fonts_.end()) {
    if (fonts_.size() >= limit && !LetOneGo()) return nullptr;
    found = fonts_.emplace(key, std::make_unique<Holder>(dc, key.LogFont())).first;
  }
  found->second->used = work_;
  return static_cast<HFONT>(found->second->font.m_hObject);
}

// A font the present work asked for may be selected in its context, or be
// put back there when a token's drawing ends: it stays.
bool KeptFonts::LetOneGo() {
  auto oldest = fonts_.end();
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
    if (it->second->used != work_ &&
        (oldest == fonts_.end() || it->second->used < oldest->second->used))
      oldest = it;
  if (oldest == fonts_.end()) return false;
  fonts_.erase(oldest);
  return true;
}

void KeptFonts::Clear() { fonts_.clear(); }
