// Glyph ink read from rendered bitmaps, and the text measures (extents,
// character widths, metrics, ink) remembered in the text memory in use.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/Layout.h"

namespace {

// Grey levels (of 64) from which a smoothed pixel counts as ink.
constexpr int kVisibleCoverage = 16;

// The ink of a glyph's renderings in device pixels from its origin: per
// row (its top above the baseline) the first column with ink and the one
// after the last.
struct PixelInk {
  std::map<LONG, std::pair<LONG, LONG>> rows;
  LONG advance = 0;
};

// Adds the pixels of one rendering that hold ink. Text is drawn smoothed
// or not as the font and size decide: both renderings count.
void AddBitmapInk(CDC& dc, unsigned char code, UINT format, PixelInk& ink) {
  GLYPHMETRICS glyph{};
  const DWORD size = dc.GetGlyphOutline(code, format, &glyph, 0, nullptr);
  if (size == GDI_ERROR || size == 0) return;
  std::vector<uint8_t> bits(size);
  if (dc.GetGlyphOutline(code, format, &glyph, size, bits.data()) == GDI_ERROR) return;
  const bool grey = format == GGO_GRAY8_BITMAP;
  const size_t stride = grey ? (glyph.gmBlackBoxX + 3) / 4 * 4 : (glyph.gmBlackBoxX + 31) / 32 * 4;
  ink.advance = glyph.gmCellIncX;
  for (UINT y = 0; y < glyph.gmBlackBoxY && (y + 1) * stride <= bits.size(); ++y) {
    const uint8_t* row = bits.data() + y * stride;
    for (UINT x = 0; x < glyph.gmBlackBoxX; ++x) {
      if (grey ? row[x] < kVisibleCoverage : (row[x / 8] & (0x80 >> (x % 8))) == 0) continue;
      const LONG left = glyph.gmptGlyphOrigin.x + static_cast<LONG>(x);
      const LONG top = glyph.gmptGlyphOrigin.y - static_cast<LONG>(y);
      auto [at, made] = ink.rows.try_emplace(top, left, left + 1);
      if (!made)
        at->second = {std::min(at->second.first, left), std::max(at->second.second, left + 1)};
    }
  }
}

// A side's profile from the rows with ink: `room` gives a row's paper in
// pixels; `nearest` becomes the least paper of any row.
template <typename Room>
InkProfile ProfileOf(const PixelInk& ink, double pixel, Room room, int32_t& nearest) {
  InkProfile profile;
  const LONG top = ink.rows.rbegin()->first, bottom = ink.rows.begin()->first;
  const LONG step = (top - bottom) / InkProfile::kEntries + 1;
  std::array<int32_t, InkProfile::kEntries> rooms;
  rooms.fill(kNoInkRoom);
  for (const auto& [y, columns] : ink.rows) {
    int32_t& entry = rooms[static_cast<size_t>((top - y) / step)];
    entry = std::min(entry, static_cast<int32_t>(std::lround(room(columns) * pixel)));
  }
  nearest = *std::min_element(rooms.begin(), rooms.end());
  profile.SetRooms(static_cast<int16_t>(top), static_cast<int16_t>(step),
                   static_cast<int16_t>((top - bottom) / step + 1), rooms);
  return profile;
}

GlyphInk MeasureGlyphInk(CDC& dc, unsigned char code, double pixel) {
  PixelInk ink;
  AddBitmapInk(dc, code, GGO_BITMAP, ink);
  AddBitmapInk(dc, code, GGO_GRAY8_BITMAP, ink);
  GlyphInk result;
  if (ink.rows.empty()) return result;  // no ink: a blank, or no outline to ask
  result.left = ProfileOf(
      ink, pixel, [](const std::pair<LONG, LONG>& c) { return c.first; }, result.a);
  const LONG advance = ink.advance;
  result.right = ProfileOf(
      ink, pixel, [advance](const std::pair<LONG, LONG>& c) { return advance - c.second; },
      result.c);
  result.top = static_cast<int32_t>(std::lround(ink.rows.rbegin()->first * pixel));
  result.bottom = static_cast<int32_t>(std::lround((ink.rows.begin()->first - 1) * pixel));
  return result;
}

}  // namespace

GlyphInk GlyphInkOf(CDC& dc, unsigned char code) {
  const auto [memory, font] = CurrentTextScopes();
  const bool remembers = memory != nullptr && font != nullptr;
  if (remembers) {
    if (const GlyphInk* known = font->Memory(*memory).FindInk(code)) return *known;
    font->Realise();
  }
  SelectCurrentFont(dc);
  const GlyphInk ink = MeasureGlyphInk(dc, code, remembers ? memory->Pixel() : PixelLength(dc));
  if (remembers) memory->KeepInk(font->Key(), code, ink);
  return ink;
}

bool CharWidthsOf(CDC& dc, unsigned char code, ABC& abc) {
  const auto [memory, font] = CurrentTextScopes();
  const bool remembers = memory != nullptr && font != nullptr;
  if (remembers) {
    if (const auto* known = font->Memory(*memory).FindWidths(code)) {
      abc = known->abc;
      return known->known;
    }
    font->Realise();
  }
  SelectCurrentFont(dc);
  abc = ABC{};
  const bool known = dc.GetCharABCWidths(code, &abc);
  if (remembers) memory->KeepWidths(font->Key(), {code, known, abc});
  return known;
}

void CurrentFontMetrics(CDC& dc, TEXTMETRICA& metrics) {
  const auto [memory, font] = CurrentTextScopes();
  if (memory != nullptr && font != nullptr) {
    if (const TEXTMETRICA* known = font->Memory(*memory).FindMetrics()) {
      metrics = *known;
      return;
    }
    font->Realise();
  }
  SelectCurrentFont(dc);
  if (!dc.GetTextMetrics(&metrics))
    std::memset(&metrics, 0, sizeof metrics);
  else if (memory != nullptr && font != nullptr)
    memory->KeepMetrics(font->Key(), metrics);
}

int32_t OnePixel(CDC& dc) {
  const TextMemory* memory = MemoryScope::Current();
  return static_cast<int32_t>(std::ceil(memory != nullptr ? memory->Pixel() : PixelLength(dc)));
}

int PixelRows(CDC& dc, int32_t length) {
  const TextMemory* memory = MemoryScope::Current();
  const double pixel = memory != nullptr ? memory->Pixel() : PixelLength(dc);
  return static_cast<int>(std::lround(length / pixel));
}

// The side of a glyph's ink `from` logical units further from the box's edge.
InkSide GlyphSide(int32_t room, const InkProfile& profile, int32_t from, bool italic, bool symbol) {
  InkSide side;
  side.room = room;
  side.edge = InkEdge::kText;
  side.italic = italic;
  side.symbol = symbol;
  side.profile = profile;
  side.Widen(from);
  return side;
}

namespace {

// Takes in a glyph's ink standing on a baseline `descent` up; a glyph the
// context cannot show has none known.
void AddGlyphReach(InkReach& reach, const GlyphInk& glyph, int32_t descent) {
  if (glyph.a != kNoInkRoom) reach.Add(ReachFromTo(glyph.bottom, glyph.top), descent);
}

}  // namespace

// Blanks at either end count as paper up to the next glyph. The glyphs at
// the ends are asked for once, for their sides and their reach.
InkSides TextInk(CDC& dc, QVMToken& t, const CString& shown, int32_t offset, int32_t width) {
  const int length = shown.GetLength();
  int first = 0;
  while (first < length && shown.GetAt(first) == ' ') ++first;
  if (first == length) return NoInk();
  int last = length - 1;
  while (shown.GetAt(last) == ' ') --last;
  const LOGFONTA& font = t.Font().Description.LogFont;
  const bool italic = font.lfItalic != 0;
  const bool symbol =
      font.lfCharSet == SYMBOL_CHARSET || std::strcmp(font.lfFaceName, "Symbol") == 0;
  const int32_t before = offset + (first > 0 ? TextSize(dc, shown.Left(first)).cx : 0);
  const int32_t inked = TextSize(dc, last + 1 == length ? shown : shown.Left(last + 1)).cx;
  const int32_t after = width - offset - inked;
  const GlyphInk head = GlyphInkOf(dc, static_cast<unsigned char>(shown.GetAt(first)));
  const GlyphInk tail = GlyphInkOf(dc, static_cast<unsigned char>(shown.GetAt(last)));
  // Glyphs the context cannot show: nothing is known of their ink.
  if (head.a == kNoInkRoom || tail.c == kNoInkRoom) return InkSides{};
  const int32_t descent = MetricsOf(t).d;
  InkReach reach;
  reach.known = true;
  AddGlyphReach(reach, head, descent);
  for (int i = first + 1; i < last; ++i)
    AddGlyphReach(reach, GlyphInkOf(dc, static_cast<unsigned char>(shown.GetAt(i))), descent);
  if (last > first) AddGlyphReach(reach, tail, descent);
  return {GlyphSide(head.a, head.left, before, italic, symbol),
          GlyphSide(tail.c, tail.right, after, italic, symbol), reach};
}

InkReach TextReach(CDC& dc, const CString& shown, int32_t descent) {
  InkReach reach;
  reach.known = true;
  for (int i = 0; i < shown.GetLength(); ++i)
    AddGlyphReach(reach, GlyphInkOf(dc, static_cast<unsigned char>(shown.GetAt(i))), descent);
  return reach;
}

CSize TextSize(CDC& dc, const CString& text) {
  const auto [memory, font] = CurrentTextScopes();
  if (memory == nullptr || font == nullptr) {
    SelectCurrentFont(dc);
    return dc.GetTextExtent(text);
  }
  // A remembered text needs no font selected.
  if (const CSize* known = font->Memory(*memory).FindExtent(text)) return *known;
  font->Realise();
  SelectCurrentFont(dc);
  const CSize size = dc.GetTextExtent(text);
  memory->KeepExtent(font->Key(), text, size);
  return size;
}
