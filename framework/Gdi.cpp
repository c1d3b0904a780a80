// GDI object wrappers and the GDI object counter.
#include "framework/Gdi.h"

#include <atomic>
#include <memory>
#include <unordered_map>

#include "framework/Dc.h"

// Wraps GDI handles in objects that either own a handle, deleting it with the wrapper, or only
// borrow it, and counts the owned ones in one atomic counter. Every Create method hands its new
// handle to TakeCreated, which first drops whatever the wrapper held and then owns and counts the
// new handle. Detach and DeleteObject undo that count. FromHandle returns a borrowed wrapper kept
// in a per-thread map for each wrapper class, so repeated calls for one handle and class give the
// same pointer until DeleteTempMap frees the maps and every wrapper in them.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace {

// Net count of Created minus Deleted calls, shared by all threads.
std::atomic<long> gAlive{0};

template <typename T>
using TempMapOf = std::unordered_map<HGDIOBJ, std::unique_ptr<T>>;

// Held through a plain pointer, made on demand and freed by DeleteTempMap:
// with emulated thread-local storage a thread_local map's destructor would
// run after its storage had been freed (see the window layer's state).
template <typename T>
TempMapOf<T>*& TempMapSlot() {
  thread_local TempMapOf<T>* map = nullptr;
  return map;
}

template <typename T>
TempMapOf<T>& TempMap() {
  TempMapOf<T>*& map = TempMapSlot<T>();
  // Each class gets its map on its first lookup on each thread, so after FreeTempMap a later
  // FromHandle starts a fresh one.
  if (!map) map = new TempMapOf<T>;
  return *map;
}

template <typename T>
void FreeTempMap() {
  TempMapOf<T>*& map = TempMapSlot<T>();
  delete map;
  map = nullptr;
}

}  // namespace

void GdiObjectCounter::Created() { ++gAlive; }
void GdiObjectCounter::Deleted() { --gAlive; }
long GdiObjectCounter::Alive() { return gAlive.load(); }

// One non-owning wrapper per handle and class on this thread.
template <typename T>
T* GdiTemporary(HGDIOBJ object) {
  // A null handle gets no wrapper and no map entry.
  if (!object) return nullptr;
  // operator[] inserts an empty slot for an unseen handle. A handle asked for again returns the
  // wrapper made the first time.
  std::unique_ptr<T>& slot = TempMap<T>()[object];
  if (!slot) {
    // The wrapper keeps owned_ false, so its destructor, run when the map is freed, only forgets
    // the handle and leaves the counter alone.
    slot = std::make_unique<T>();
    slot->m_hObject = object;
  }
  return slot.get();
}

// ------------------------------------------------------------- CGdiObject

CGdiObject::~CGdiObject() { DeleteObject(); }

bool CGdiObject::TakeCreated(HGDIOBJ object) {
  // Drops the previous handle first, deleting it if owned, so a failed create (null) leaves the
  // wrapper empty instead of holding the old object.
  DeleteObject();
  if (!object) return false;
  m_hObject = object;
  owned_ = true;
  GdiObjectCounter::Created();
  return true;
}

bool CGdiObject::Attach(HGDIOBJ object) {
  // Refuses while a handle is held, unlike the Create methods, which replace it.
  if (!object || m_hObject) return false;
  return TakeCreated(object);
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  // Only owned handles were counted, so only they are uncounted; dropping a borrowed handle leaves
  // the counter unchanged.
  if (owned_ && object) GdiObjectCounter::Deleted();
  m_hObject = nullptr;
  owned_ = false;
  return object;
}

bool CGdiObject::DeleteObject() {
  if (!m_hObject) return false;
  // Read before Detach, which clears owned_.
  const bool owned = owned_;
  HGDIOBJ object = Detach();
  // A borrowed handle is never passed to ::DeleteObject; forgetting it counts as success.
  return owned ? ::DeleteObject(object) != 0 : true;
}

bool CGdiObject::CreateStockObject(int index) {
  DeleteObject();
  // Stock objects are borrowed, so they are neither counted nor deleted.
  Borrow(::GetStockObject(index));
  return m_hObject != nullptr;
}

int CGdiObject::GetObject(int count, void* buffer) const {
  return ::GetObjectA(m_hObject, count, buffer);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return GdiTemporary<CGdiObject>(object); }

// Every pointer FromHandle returned on this thread dangles after this call, whichever class it was
// made for.
void CGdiObject::DeleteTempMap() {
  FreeTempMap<CGdiObject>();
  FreeTempMap<CPen>();
  FreeTempMap<CBrush>();
  FreeTempMap<CFont>();
  FreeTempMap<CBitmap>();
  FreeTempMap<CPalette>();
}

// ------------------------------------------------------------------- CPen

bool CPen::CreatePen(int style, int width, COLORREF color) {
  return TakeCreated(::CreatePen(style, width, color));
}

bool CPen::CreatePenIndirect(const LOGPEN* pen) { return TakeCreated(::CreatePenIndirect(pen)); }

bool CPen::ExtCreatePen(int style, int width, const LOGBRUSH* brush, int styleCount,
                        const DWORD* styles) {
  return TakeCreated(::ExtCreatePen(style, width, brush, styleCount, styles));
}

CPen* CPen::FromHandle(HPEN pen) { return GdiTemporary<CPen>(pen); }

// ----------------------------------------------------------------- CBrush

bool CBrush::CreateSolidBrush(COLORREF color) { return TakeCreated(::CreateSolidBrush(color)); }

bool CBrush::CreateHatchBrush(int index, COLORREF color) {
  return TakeCreated(::CreateHatchBrush(index, color));
}

bool CBrush::CreateBrushIndirect(const LOGBRUSH* brush) {
  return TakeCreated(::CreateBrushIndirect(brush));
}

CBrush* CBrush::FromHandle(HBRUSH brush) { return GdiTemporary<CBrush>(brush); }

// ------------------------------------------------------------------ CFont

bool CFont::CreateFontIndirect(const LOGFONTA* font) {
  return TakeCreated(::CreateFontIndirectA(font));
}

bool CFont::GetLogFont(LOGFONTA* font) const {
  // True only when GDI copied a whole LOGFONTA. A handle that is not a font gives 0 or a smaller
  // byte count, so the result is false.
  return GetObject(sizeof(LOGFONTA), font) == static_cast<int>(sizeof(LOGFONTA));
}

CFont* CFont::FromHandle(HFONT font) { return GdiTemporary<CFont>(font); }

// ---------------------------------------------------------------- CBitmap

bool CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
  return TakeCreated(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  // Without a device context, a null HDC goes to GDI.
  return TakeCreated(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return GdiTemporary<CBitmap>(bitmap); }

// --------------------------------------------------------------- CPalette

bool CPalette::CreatePalette(const LOGPALETTE* palette) {
  return TakeCreated(::CreatePalette(palette));
}

int CPalette::GetEntryCount() const {
  WORD count = 0;
  // For a palette, GetObject writes its entry count as one WORD. A failed call returns 0, and the
  // method then returns 0.
  return GetObject(sizeof count, &count) ? count : 0;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}

CPalette* CPalette::FromHandle(HPALETTE palette) { return GdiTemporary<CPalette>(palette); }
