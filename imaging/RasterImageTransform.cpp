// RasterImage: flip, mirror, negative and reduction of the bit depth.
#include <cstring>
#include <vector>

#include "imaging/RasterImage.h"

// Rows are swapped from the outside in through one row-sized buffer, and top and bottom meet in
// the middle. A height of 5 swaps rows 0↔4 and 1↔3 and leaves row 2 in place; a height of 0 or 1
// swaps nothing.
bool RasterImage::Flip() {
  if (!block_) return false;
  const uint32_t stride = info_.stride;
  std::vector<BYTE> row(stride);
  for (int32_t top = 0, bottom = head_.biHeight - 1; top < bottom; ++top, --bottom) {
    BYTE* a = GetBits(top);
    BYTE* b = GetBits(bottom);
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  AlphaFlip();
  return true;
}

// At 8 and 24 bits per pixel the row bytes are swapped directly. Any other depth goes pixel by
// pixel through the index accessors, so packed pixels are handled there.
bool RasterImage::Mirror() {
  if (!block_) return false;
  const int32_t width = head_.biWidth;
  for (int32_t y = 0; y < head_.biHeight; ++y) {
    BYTE* row = GetBits(y);
    for (int32_t a = 0, b = width - 1; a < b; ++a, --b) {
      switch (head_.biBitCount) {
        case 8: std::swap(row[a], row[b]); break;
        case 24:
          // A 24-bit pixel is three bytes, so pixel a starts at byte a*3. With width 4, bytes 0–2
          // swap with 9–11 and bytes 3–5 swap with 6–8.
          for (int c = 0; c < 3; ++c) std::swap(row[a * 3 + c], row[b * 3 + c]);
          break;
        default: {
          // The left index is saved before the right one overwrites it.
          const BYTE ia = GetPixelIndex(a, y);
          SetPixelIndex(a, y, GetPixelIndex(b, y));
          SetPixelIndex(b, y, ia);
        }
      }
    }
  }
  AlphaMirror();
  return true;
}

bool RasterImage::Negative() {
  if (!block_) return false;
  if (head_.biBitCount == 24) {
    // The loop runs over all biSizeImage bytes, so row padding is inverted too. The background
    // colour is inverted as well so that it matches the pixels.
    for (uint32_t i = 0; i < head_.biSizeImage; ++i) info_.pixels[i] = BYTE(255 - info_.pixels[i]);
    RGBQUAD& c = info_.backgroundColour;
    c.rgbBlue = BYTE(255 - c.rgbBlue);
    c.rgbGreen = BYTE(255 - c.rgbGreen);
    c.rgbRed = BYTE(255 - c.rgbRed);
    return true;
  }
  if (IsGrayScale()) {
    // Grey palettes keep their colours, and each index is mirrored within the palette. With 256
    // entries index 0 becomes 255 and 200 becomes 55; with 16 entries, top is 15.
    const BYTE top = static_cast<BYTE>(head_.biClrUsed - 1);
    for (int32_t y = 0; y < head_.biHeight; ++y) {
      for (int32_t x = 0; x < head_.biWidth; ++x) {
        SetPixelIndex(x, y, BYTE(top - GetPixelIndex(x, y)));
      }
    }
    return true;
  }
  // Any other palette image keeps its indices, and the palette colours are inverted instead. If
  // GetPalette returns null, the loop does nothing.
  RGBQUAD* palette = GetPalette();
  for (uint32_t i = 0; palette && i < head_.biClrUsed; ++i) {
    RGBQUAD& c = palette[i];
    c.rgbBlue = BYTE(255 - c.rgbBlue);
    c.rgbGreen = BYTE(255 - c.rgbGreen);
    c.rgbRed = BYTE(255 - c.rgbRed);
  }
  // The palette has changed, so any cached nearest-colour answers for it would now be stale.
  ResetNearestCache();
  return true;
}

namespace {

// Remembers nearest-palette answers by the whole 24-bit colour, so a
// picture with few colours is not searched pixel by pixel. Direct-mapped:
// a collision only costs a fresh search, never a different answer.
class NearestColourMemo {
 public:
  // All 65536 keys start at 0, which lacks the kValid bit, so every slot starts out empty.
  explicit NearestColourMemo(RasterImage& target)
      : target_(target), keys_(kSlots, 0), values_(kSlots) {}
  BYTE Lookup(BYTE blue, BYTE green, BYTE red) {
    // Red goes in bits 16–23, green in 8–15 and blue in 0–7, filling exactly 24 bits.
    const uint32_t colour = blue | (green << 8) | (red << 16);
    // The colour is multiplied by a fixed odd constant, and the top kBits bits of the 32-bit
    // product are kept. That gives a slot from 0 to 65535.
    const uint32_t slot = (colour * 2654435761u) >> (32 - kBits);
    // kValid is bit 24, above any colour. A slot therefore matches only when it holds this exact
    // colour and has been filled, so an empty slot never answers for black (colour 0).
    if (keys_[slot] == (colour | kValid)) return values_[slot];
    // On a miss the target's own search is asked, and its answer overwrites whatever colour held
    // the slot before.
    const BYTE index = target_.GetNearestIndex(RGBQUAD{blue, green, red, 0});
    keys_[slot] = colour | kValid;
    values_[slot] = index;
    return index;
  }

 private:
  static constexpr int kBits = 16;
  static constexpr uint32_t kSlots = 1u << kBits;
  static constexpr uint32_t kValid = 0x1000000;
  RasterImage& target_;
  std::vector<uint32_t> keys_;
  std::vector<BYTE> values_;
};

}  // namespace

// 24-bit rows into a palette image without diffusion: the export's road.
void RasterImage::ReduceRowsFast(RasterImage& target) {
  // A fresh memo is made for each call, so answers found for another target's palette are never
  // reused.
  NearestColourMemo memo(target);
  const int32_t width = head_.biWidth;
  // At 8 bpp an index is one byte and is stored directly; at lower depths SetPixelIndex places it
  // in the row.
  const bool eight = target.GetBpp() == 8;
  for (int32_t y = 0; y < head_.biHeight && info_.escape == 0; ++y) {
    // The product is taken in 64 bits so that y*100 cannot overflow. Row 50 of 200 reports 25.
    info_.progress = static_cast<int32_t>(static_cast<int64_t>(y) * 100 / head_.biHeight);
    const BYTE* in = GetBits(y);
    BYTE* out = target.GetBits(y);
    // in advances three bytes per pixel, passed to Lookup as blue, green, red. A nonzero escape
    // stops the work between rows and leaves the remaining target rows as they were created.
    for (int32_t x = 0; x < width; ++x, in += 3) {
      const BYTE index = memo.Lookup(in[0], in[1], in[2]);
      if (eight)
        out[x] = index;
      else
        target.SetPixelIndex(x, y, index);
    }
  }
}

void RasterImage::DiffuseError(int32_t x, int32_t y, const int error[3], int weight) {
  // Each channel of (x, y) gets weight/16 of the error, clamped to 0..255. Points outside the
  // image are ignored, so at the edges that share is lost. For example, error 32 with weight 7
  // adds 14, and 250+14 clamps to 255; error -5 with weight 1 truncates to 0.
  if (!IsInside(x, y)) return;
  RGBQUAD c = GetPixelColor(x, y, false);
  BYTE* channels[3] = {&c.rgbBlue, &c.rgbGreen, &c.rgbRed};
  for (int i = 0; i < 3; ++i) {
    int v = *channels[i] + error[i] * weight / 16;
    *channels[i] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  SetPixelColor(x, y, c, false);
}

// Sets each target pixel to the nearest colour, optionally spreading the
// error to the neighbours in sixteenths: 7 right, 2, 4 and 1 below.
void RasterImage::ReduceRows(RasterImage& target, bool errorDiffusion) {
  for (int32_t y = 0; y < head_.biHeight && info_.escape == 0; ++y) {
    info_.progress = static_cast<int32_t>(static_cast<int64_t>(y) * 100 / head_.biHeight);
    for (int32_t x = 0; x < head_.biWidth; ++x) {
      // This reads the source pixel after earlier diffusion may already have changed it.
      const RGBQUAD wanted = GetPixelColor(x, y, false);
      target.SetPixelColor(x, y, wanted, false);
      if (!errorDiffusion) continue;
      // The error is the wanted colour minus the colour the target actually holds, read back after
      // the write.
      const RGBQUAD got = target.GetPixelColor(x, y, false);
      const int error[3] = {wanted.rgbBlue - got.rgbBlue, wanted.rgbGreen - got.rgbGreen,
                            wanted.rgbRed - got.rgbRed};
      // The error goes into source pixels not yet visited: the one to the right, and three on the
      // next row. The weights sum to 16, so the whole error is passed on apart from truncation and
      // clamping.
      DiffuseError(x + 1, y, error, 7);
      DiffuseError(x - 1, y + 1, error, 2);
      DiffuseError(x, y + 1, error, 4);
      DiffuseError(x + 1, y + 1, error, 1);
    }
  }
}

bool RasterImage::ReduceBitDepth(int bpp, bool errorDiffusion, const RGBQUAD* palette,
                                 uint32_t clrImportant) {
  // The depth can never grow. At the same depth there is nothing to do if no clrImportant is
  // asked, or if the image already limits its important colours below the request. Otherwise the
  // method builds a new image at bpp, fills it, and Transfer replaces this one with it.
  if (!block_ || bpp > head_.biBitCount) return false;
  if (bpp == head_.biBitCount) {
    if (clrImportant == 0) return true;
    if (head_.biClrImportant && head_.biClrImportant < clrImportant) return true;
  }
  const bool wasOneBit = head_.biBitCount == 1;
  RasterImage target;
  target.CopyInfo(*this);
  // If Create fails, its error is copied to this image, which stays unchanged.
  if (!target.Create(head_.biWidth, head_.biHeight, bpp, info_.format)) {
    SetError(target.GetLastError());
    return false;
  }
  if (clrImportant) target.SetClrImportant(clrImportant);
  target.AlphaCopy(*this);
  // Only 1, 4 and 8 bits per pixel are produced. Any other depth returns false before any pixel is
  // written.
  switch (target.GetBpp()) {
    case 1:
      if (palette) {
        target.SetPalette(palette, 2);
      } else {
        // With no palette, a 1-bit target has black at index 0 and white at index 1.
        target.SetPaletteColor(0, 0, 0, 0);
        target.SetPaletteColor(1, 255, 255, 255);
      }
      break;
    case 4:
    case 8:
      if (palette)
        target.SetPalette(palette, target.GetNumColors());
      else
        target.SetStdPalette();
      break;
    default: return false;
  }
  // The memoised route is taken only for a 24-bit source without diffusion. Every other case goes
  // through the per-pixel colour path.
  if (head_.biBitCount == 24 && !errorDiffusion)
    ReduceRowsFast(target);
  else
    ReduceRows(target, errorDiffusion);
  // A 1-bit source can only arrive here with bpp 1. Its palette is set back to black and white
  // after the indices are chosen, so a supplied palette only steers which index each pixel gets.
  if (wasOneBit) {
    target.SetPaletteColor(0, 0, 0, 0);
    target.SetPaletteColor(1, 255, 255, 255);
  }
  return Transfer(target);
}
