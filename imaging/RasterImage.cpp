// RasterImage: lifetime, pixel access, the alpha plane.
#include "imaging/RasterImage.h"

#include <cstdlib>
#include <cstring>

namespace {

// Rounds a requested depth to one the image can hold.
int RoundBpp(int bpp) {
  // Any depth up to 1 becomes 1, 2 to 4 becomes 4, 5 to 8 becomes 8, and anything larger becomes
  // 24. For example, 2 gives 4, and 16 or 32 both give 24.
  if (bpp <= 1) return 1;
  if (bpp <= 4) return 4;
  if (bpp <= 8) return 8;
  return 24;
}

// Returns a new malloc'd buffer that the caller must free. It returns null when the source plane
// is null or the allocation fails.
BYTE* CopyPlane(const BYTE* plane, uint64_t size) {
  if (!plane) return nullptr;
  BYTE* copy = static_cast<BYTE*>(std::malloc(size));
  if (copy) std::memcpy(copy, plane, size);
  return copy;
}

}  // namespace

// `p` must hold at least 40 bytes. The signed fields are read as unsigned 32-bit values and then
// reinterpreted, so negative values come through unchanged.
void ReadInfoHeaderBytes(const BYTE* p, BITMAPINFOHEADER& head) {
  head.biSize = GetLE32(p);
  head.biWidth = static_cast<int32_t>(GetLE32(p + 4));
  head.biHeight = static_cast<int32_t>(GetLE32(p + 8));
  head.biPlanes = GetLE16(p + 12);
  head.biBitCount = GetLE16(p + 14);
  head.biCompression = GetLE32(p + 16);
  head.biSizeImage = GetLE32(p + 20);
  head.biXPelsPerMeter = static_cast<int32_t>(GetLE32(p + 24));
  head.biYPelsPerMeter = static_cast<int32_t>(GetLE32(p + 28));
  head.biClrUsed = GetLE32(p + 32);
  head.biClrImportant = GetLE32(p + 36);
}

// Uses the same offsets as ReadInfoHeaderBytes, so writing a header and reading it back gives the
// same fields.
void WriteInfoHeaderBytes(BYTE* p, const BITMAPINFOHEADER& head) {
  PutLE32(p, head.biSize);
  PutLE32(p + 4, static_cast<uint32_t>(head.biWidth));
  PutLE32(p + 8, static_cast<uint32_t>(head.biHeight));
  PutLE16(p + 12, head.biPlanes);
  PutLE16(p + 14, head.biBitCount);
  PutLE32(p + 16, head.biCompression);
  PutLE32(p + 20, head.biSizeImage);
  PutLE32(p + 24, static_cast<uint32_t>(head.biXPelsPerMeter));
  PutLE32(p + 28, static_cast<uint32_t>(head.biYPelsPerMeter));
  PutLE32(p + 32, head.biClrUsed);
  PutLE32(p + 36, head.biClrImportant);
}

RasterImage::RasterImage(uint32_t format) { Startup(format); }

RasterImage::RasterImage(int32_t width, int32_t height, int bpp, uint32_t format) {
  // Create keeps the DPI values Startup set. Create never writes biXPelsPerMeter or
  // biYPelsPerMeter, so they stay at the 96-dpi values.
  Startup(format);
  Create(width, height, bpp, format);
}

// Copy replaces these defaults with the source's settings whenever the source is valid.
RasterImage::RasterImage(const RasterImage& source, bool copyPixels, bool copyAlpha) {
  Startup(source.info_.format);
  Copy(source, copyPixels, copyAlpha);
}

RasterImage::RasterImage(const char* path, uint32_t format) {
  Startup(format);
  // LoadFile's result is dropped here, so callers must check IsValid to learn whether loading
  // worked.
  LoadFile(path, format);
}

// A ghost's Destroy refuses to run, so destroying a ghost frees nothing and the borrowed buffers
// stay with their source.
RasterImage::~RasterImage() { Destroy(); }

void RasterImage::Startup(uint32_t format) {
  // These pointers are set to null without being freed, so Startup suits only an object that holds
  // no buffers yet, as in the constructors.
  block_ = alpha_ = nullptr;
  frames_.clear();
  head_ = BITMAPINFOHEADER{};
  info_ = RasterImageInfo{};
  info_.format = format;
  info_.quality = 90;
  info_.alphaMax = 255;
  info_.backgroundIndex = -1;
  info_.enabled = 1;
  // At 96 dpi the header gets 96 × 39.37 + 0.5 ≈ 3780 pixels per metre.
  SetXDpi(96);
  SetYDpi(96);
}

void RasterImage::SetError(const char* text) {
  // Text longer than 255 characters is cut to 255 and terminated. A null text gives an empty
  // message.
  std::strncpy(info_.lastError, text ? text : "", sizeof(info_.lastError) - 1);
  info_.lastError[sizeof(info_.lastError) - 1] = 0;
}

void RasterImage::SetXDpi(int32_t dpi) {
  // Any dpi of zero or less is treated as 96. For example, 300 dpi gives 300 × 39.37 + 0.5 → 11811
  // pixels per metre.
  if (dpi <= 0) dpi = 96;
  info_.xDpi = dpi;
  head_.biXPelsPerMeter = static_cast<int32_t>(dpi * 39.37007874015748 + 0.5);
}

void RasterImage::SetYDpi(int32_t dpi) {
  if (dpi <= 0) dpi = 96;
  info_.yDpi = dpi;
  head_.biYPelsPerMeter = static_cast<int32_t>(dpi * 39.37007874015748 + 0.5);
}

uint32_t RasterImage::GetCodecOption(uint32_t format) const {
  // kFormatUnknown stands for this image's own format. A format of kFormatCount or higher answers
  // 0.
  if (format == kFormatUnknown) format = info_.format;
  return format < kFormatCount ? info_.codecOptions[format] : 0;
}

void RasterImage::SetCodecOption(uint32_t option, uint32_t format) {
  // A format of kFormatCount or higher is ignored without any error.
  if (format == kFormatUnknown) format = info_.format;
  if (format < kFormatCount) info_.codecOptions[format] = option;
}

// Allocates the block for a new size; the pixels start zeroed.
BYTE* RasterImage::Create(int32_t width, int32_t height, int bpp, uint32_t format) {
  // Destroy runs first, so a ghost cannot be recreated. Any failure below leaves the image empty,
  // not as it was.
  if (!Destroy()) return nullptr;
  if (width <= 0 || height <= 0) {
    SetError("RasterImage::Create : width and height must be greater than zero");
    return nullptr;
  }
  // Worked example for 10×5 at 24 bpp: stride = ((240 + 31) / 32) × 4 = 32, imageBytes = 160, and
  // the block is 40 + 0 + 160 = 200 bytes.
  bpp = RoundBpp(bpp);
  const uint64_t stride = ImageStride(static_cast<uint64_t>(width), bpp);
  const uint64_t imageBytes = stride * static_cast<uint64_t>(height);
  // Both limits: the historical bit budget and a cap on the real allocation.
  if (static_cast<uint64_t>(width) * height * bpp / 256 > 256000000 ||
      imageBytes > kMaxPixelBytes) {
    SetError("RASTERIMAGE_MAX_MEMORY exceeded");
    return nullptr;
  }
  // Each palette entry takes 4 bytes after the 40-byte header. An 8-bit image therefore has a
  // 1024-byte palette.
  const uint32_t colours = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
  head_.biSize = 40;
  head_.biWidth = width;
  head_.biHeight = height;
  head_.biPlanes = 1;
  head_.biBitCount = static_cast<WORD>(bpp);
  head_.biCompression = BI_RGB;
  // The cast cannot lose bits, because the check above caps imageBytes at kMaxPixelBytes.
  head_.biSizeImage = static_cast<uint32_t>(imageBytes);
  head_.biClrUsed = colours;
  head_.biClrImportant = 0;
  info_.stride = static_cast<uint32_t>(stride);
  info_.format = format;
  // calloc zeroes the pixels and makes every palette entry black. StoreHeaderCopy later fills in
  // the first 40 bytes.
  block_ = static_cast<BYTE*>(std::calloc(1, 40 + colours * 4 + imageBytes));
  if (!block_) {
    SetError("RasterImage::Create can't allocate memory");
    return nullptr;
  }
  AlphaDelete();
  // The nearest-colour cache refers to the previous palette, so it is reset here.
  ResetNearestCache();
  StoreHeaderCopy();
  // For example, an 8-bit image's pixels start 40 + 1024 = 1064 bytes into the block.
  info_.pixels = block_ + 40 + colours * 4;
  return block_;
}

bool RasterImage::Destroy() {
  // A ghost owns nothing. Because of this refusal, Create and Transfer on a ghost fail as well.
  if (info_.ghost) return false;
  // frames_ owns its entries. A ghost shares these same pointers, which is why a ghost must return
  // before this point.
  for (RasterImage* frame : frames_) delete frame;
  frames_.clear();
  info_.heldFrames = 0;
  std::free(alpha_);
  std::free(block_);
  alpha_ = block_ = nullptr;
  info_.pixels = nullptr;
  return true;
}

void RasterImage::StoreHeaderCopy() {
  if (block_) WriteInfoHeaderBytes(block_, head_);
}

uint64_t RasterImage::PixelCount() const {
  // Computed in 64 bits so that large sizes cannot wrap. The result is also the byte size of the
  // alpha plane, at one byte per pixel.
  return static_cast<uint64_t>(head_.biWidth) * static_cast<uint64_t>(head_.biHeight);
}

bool RasterImage::AnswersSizeOnly(int32_t width, int32_t height) {
  // Only an escape of -1 applies here. The size goes into head_ while block_ stays null, so
  // IsValid still answers false.
  if (info_.escape != -1) return false;
  head_.biWidth = width;
  head_.biHeight = height;
  return true;
}

// Takes the source's settings, never its buffers or ghost link.
void RasterImage::CopyInfo(const RasterImage& source) {
  // An image that already has a block keeps its settings, because stride and pixels describe that
  // block. Copying from itself does nothing.
  if (block_ || &source == this) return;
  info_ = source.info_;
  info_.pixels = nullptr;
  info_.ghost = nullptr;
  info_.heldFrames = 0;
}

void RasterImage::Copy(const RasterImage& source, bool copyPixels, bool copyAlpha) {
  if (&source == this) return;
  // The source's settings are saved now and laid over Create's result afterwards. Only this
  // image's own pixels pointer is kept from Create.
  RasterImageInfo settings = source.info_;
  if (!source.IsValid()) {
    // An invalid source leaves this image empty but carrying the source's settings, unless this
    // image is a ghost.
    if (Destroy()) CopyInfo(source);
    return;
  }
  if (!Create(source.GetWidth(), source.GetHeight(), source.GetBpp(), source.GetType())) return;
  settings.pixels = info_.pixels;
  settings.ghost = nullptr;
  settings.heldFrames = 0;
  info_ = settings;
  head_ = source.head_;
  if (copyPixels) {
    // GetSize covers header, palette and pixels, so the whole block is copied in one step. The two
    // blocks have the same size because Create used the source's width, height and depth.
    std::memcpy(block_, source.block_, GetSize());
  } else {
    // A 24-bit image has no palette to copy (and memcpy takes no null pointer).
    if (GetPaletteSize() && GetPalette() && source.GetPalette())
      std::memcpy(GetPalette(), source.GetPalette(), GetPaletteSize());
    // Without the pixel copy, the header bytes inside the block still need the copied head_.
    StoreHeaderCopy();
  }
  // Create has already deleted any old alpha plane, so there is no earlier plane to free here.
  if (copyAlpha && source.alpha_) alpha_ = CopyPlane(source.alpha_, PixelCount());
}

bool RasterImage::Transfer(RasterImage& from) {
  // Ownership of every buffer moves to this image. `from` is left empty with zeroed settings, not
  // Startup's defaults. If `from` is a ghost, this image inherits the ghost link and so still owns
  // nothing.
  if (&from == this || !Destroy()) return false;
  head_ = from.head_;
  info_ = from.info_;
  block_ = from.block_;
  alpha_ = from.alpha_;
  frames_ = std::move(from.frames_);
  from.head_ = BITMAPINFOHEADER{};
  from.info_ = RasterImageInfo{};
  from.block_ = from.alpha_ = nullptr;
  from.frames_.clear();
  return true;
}

void RasterImage::MakeGhost(const RasterImage& source) {
  // Existing buffers are overwritten without being freed. The source must outlive the ghost, which
  // shares its pixel block, alpha plane and frame pointers.
  head_ = source.head_;
  info_ = source.info_;
  block_ = source.block_;
  alpha_ = source.alpha_;
  frames_ = source.frames_;
  info_.ghost = &source;
}

BYTE* RasterImage::GetBits(int32_t row) const {
  if (!block_) return nullptr;
  // Rows are numbered in memory order, which is bottom-up, so row 0 is the bottom row of the
  // picture. The GIF code reaches top row r through GetBits(height - 1 - r).
  if (row == 0) return info_.pixels;
  if (row < 0 || row >= head_.biHeight) return nullptr;
  return info_.pixels + static_cast<uint64_t>(row) * info_.stride;
}

uint64_t RasterImage::GetSize() const {
  // For example, an 8-bit 10×5 image has a stride of 12, so its size is 1024 + 60 + 40 = 1124
  // bytes.
  return GetPaletteSize() + static_cast<uint64_t>(head_.biSizeImage) + 40;
}

bool RasterImage::IsInside(int32_t x, int32_t y) const {
  return x >= 0 && y >= 0 && x < head_.biWidth && y < head_.biHeight;
}

void RasterImage::Clear(BYTE value) {
  if (!block_) return;
  // On a 1-bit image, any non-zero value sets every bit. On a 4-bit image the index is written
  // into both nibbles, so 5 becomes 5 × 17 = 0x55.
  if (head_.biBitCount == 1 && value) value = 255;
  if (head_.biBitCount == 4) value = static_cast<BYTE>((value & 15) * 17);
  std::memset(info_.pixels, value, head_.biSizeImage);
}

BYTE RasterImage::GetPixelIndex(int32_t x, int32_t y) const {
  // A 24-bit image has no indices and answers 0. A point outside the image gets the background
  // index, or else the first pixel byte.
  if (!block_ || head_.biClrUsed == 0) return 0;
  if (!IsInside(x, y)) {
    if (info_.backgroundIndex != -1) return static_cast<BYTE>(info_.backgroundIndex);
    return info_.pixels[0];
  }
  const BYTE* row = info_.pixels + static_cast<uint64_t>(y) * info_.stride;
  switch (head_.biBitCount) {
    case 8: return row[x];
    // For x = 3 the index is in byte 1, low nibble; for x = 2 it is in byte 1, high nibble. In
    // 1-bit images, x = 10 reads bit 7 - 2 = 5 of byte 1.
    case 4: return static_cast<BYTE>((x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4);
    default: return static_cast<BYTE>((row[x >> 3] >> (7 - (x & 7))) & 1);
  }
}

void RasterImage::SetPixelIndex(int32_t x, int32_t y, BYTE index) {
  // 24-bit images and points outside the image are ignored without any error.
  if (!block_ || head_.biClrUsed == 0 || !IsInside(x, y)) return;
  BYTE* row = info_.pixels + static_cast<uint64_t>(y) * info_.stride;
  switch (head_.biBitCount) {
    case 8: row[x] = index; return;
    case 4: {
      BYTE& b = row[x >> 1];
      b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (index & 15))
                  : static_cast<BYTE>((b & 0x0F) | ((index & 15) << 4));
      return;
    }
    default: {
      // For example, x = 10 gives the mask 0x80 >> 2 = 0x20, in byte 1.
      const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
      row[x >> 3] = (index & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
    }
  }
}

RGBQUAD RasterImage::GetPixelColor(int32_t x, int32_t y, bool withAlpha) const {
  RGBQUAD colour = info_.backgroundColour;
  if (!block_) return colour;
  if (!IsInside(x, y)) {
    // With a transparent index set, a point outside a paletted image answers that palette entry.
    // Without one, pixel (0,0) is read instead.
    if (info_.backgroundIndex >= 0) {
      if (head_.biClrUsed) return GetPaletteColor(static_cast<uint32_t>(info_.backgroundIndex));
      return colour;
    }
    x = y = 0;
  }
  if (head_.biClrUsed) {
    colour = GetPaletteColor(GetPixelIndex(x, y));
  } else {
    // 24-bit pixels are stored as blue, green, red bytes. The alpha byte stays 0 unless an alpha
    // plane exists and withAlpha is true.
    const BYTE* p = info_.pixels + static_cast<uint64_t>(y) * info_.stride + x * 3;
    colour = RGBQUAD{p[0], p[1], p[2], 0};
  }
  if (withAlpha && alpha_) colour.rgbReserved = AlphaGet(x, y);
  return colour;
}

void RasterImage::SetPixelColor(int32_t x, int32_t y, RGBQUAD colour, bool setAlpha) {
  if (!block_ || !IsInside(x, y)) return;
  if (head_.biClrUsed) {
    // Paletted images store the nearest palette index. The alpha value is never stored for them,
    // whatever setAlpha says.
    SetPixelIndex(x, y, GetNearestIndex(colour));
    return;
  }
  BYTE* p = info_.pixels + static_cast<uint64_t>(y) * info_.stride + x * 3;
  p[0] = colour.rgbBlue, p[1] = colour.rgbGreen, p[2] = colour.rgbRed;
  if (setAlpha) AlphaSet(x, y, colour.rgbReserved);
}

void RasterImage::SetPixelColor(int32_t x, int32_t y, COLORREF colour) {
  // The COLORREF is rearranged into RGBQUAD order with alpha 0. setAlpha is false, so the alpha
  // plane is not touched.
  SetPixelColor(x, y, RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0});
}

namespace {

// Where a bit-field channel lies in a pixel, worked out once per mask;
// empty or over-wide masks give defined results instead of shifts by
// negative amounts.
struct FieldShape {
  uint32_t mask = 0;
  int low = 0;   // lowest set bit
  int bits = 0;  // contiguous bits from there

  // `bits` counts only the run of set bits that starts at `low`. Any bits above a gap in the mask
  // are ignored.
  explicit FieldShape(uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (!((mask >> low) & 1)) ++low;
    while (low + bits < 32 && ((mask >> (low + bits)) & 1)) ++bits;
  }
  // The channel scaled to 8 bits.
  BYTE Value(uint32_t pixel) const {
    if (mask == 0) return 0;
    const uint32_t v = (pixel & mask) >> low;
    // For the 16-bit red mask 0xF800, low = 11 and bits = 5, so 31 scales to 31 << 3 = 248. For a
    // 10-bit channel the value is shifted right by 2 instead.
    return static_cast<BYTE>(bits >= 8 ? v >> (bits - 8) : v << (8 - bits));
  }
};

}  // namespace

// Fills this 24-bit image from 16- or 32-bit rows held in a separate buffer
// laid out like the image (bottom-up, rows padded to 4 bytes), its first
// `rowCount` rows (all when negative). 32-bit pixels without masks are blue,
// green, red bytes.
void RasterImage::ConvertBitfieldsTo24(const BYTE* source, uint32_t redMask, uint32_t greenMask,
                                       uint32_t blueMask, int bitCount, int32_t rowCount) {
  // Nothing happens unless this image is valid and 24-bit.
  if (!block_ || !source || head_.biBitCount != 24) return;
  if (rowCount < 0 || rowCount > head_.biHeight) rowCount = head_.biHeight;
  const int32_t width = head_.biWidth;
  const bool anyMask = (redMask | greenMask | blueMask) != 0;
  // For 16-bit sources, only the low 16 bits of each mask count. If all three masks are zero,
  // every channel reads 0, giving black.
  const uint32_t keep = bitCount == 16 ? 0xFFFF : 0xFFFFFFFF;
  const FieldShape red(redMask & keep), green(greenMask & keep), blue(blueMask & keep);
  // 16-bit rows hold two pixels per 4 bytes, so a width of 5 needs 3 × 4 = 12 bytes. 32-bit rows
  // are always width × 4.
  const uint64_t sourceStride = bitCount == 16 ? static_cast<uint64_t>((width + 1) / 2) * 4
                                               : static_cast<uint64_t>(width) * 4;
  for (int32_t y = rowCount - 1; y >= 0; --y) {
    const BYTE* in = source + static_cast<uint64_t>(y) * sourceStride;
    BYTE* out = info_.pixels + static_cast<uint64_t>(y) * info_.stride;
    for (int32_t x = width - 1; x >= 0; --x) {
      BYTE* p = out + x * 3;
      // Without masks, the fourth byte of each 32-bit pixel is dropped.
      if (bitCount != 16 && !anyMask) {
        p[0] = in[x * 4], p[1] = in[x * 4 + 1], p[2] = in[x * 4 + 2];
        continue;
      }
      const uint32_t v = bitCount == 16 ? GetLE16(in + x * 2) : GetLE32(in + x * 4);
      p[0] = blue.Value(v), p[1] = green.Value(v), p[2] = red.Value(v);
    }
  }
}

int RasterImage::CompareByLuminance(const void* a, const void* b) {
  const RGBQUAD* c1 = static_cast<const RGBQUAD*>(a);
  const RGBQUAD* c2 = static_cast<const RGBQUAD*>(b);
  // The weights sum to 1024, so white gives (1024 × 255) >> 10 = 255. A negative result means `a`
  // is darker, which suits qsort.
  const int l1 = (117 * c1->rgbBlue + 601 * c1->rgbGreen + 306 * c1->rgbRed) >> 10;
  const int l2 = (117 * c2->rgbBlue + 601 * c2->rgbGreen + 306 * c2->rgbRed) >> 10;
  return l1 - l2;
}

bool RasterImage::AlphaCreate() {
  // An existing plane is kept as it is. A new plane starts fully opaque (255) and needs a valid
  // image.
  if (alpha_) return true;
  if (!block_) return false;
  alpha_ = static_cast<BYTE*>(std::malloc(PixelCount()));
  if (alpha_) std::memset(alpha_, 255, PixelCount());
  return alpha_ != nullptr;
}

void RasterImage::AlphaDelete() {
  std::free(alpha_);
  alpha_ = nullptr;
}

void RasterImage::AlphaSet(int32_t x, int32_t y, BYTE value) {
  // The plane has one byte per pixel with no row padding, indexed y × width + x in the same
  // bottom-up row order as the pixels.
  if (alpha_ && IsInside(x, y)) alpha_[static_cast<uint64_t>(y) * head_.biWidth + x] = value;
}

BYTE RasterImage::AlphaGet(int32_t x, int32_t y) const {
  // A missing plane or a point outside the image reads as 0.
  if (!alpha_ || !IsInside(x, y)) return 0;
  return alpha_[static_cast<uint64_t>(y) * head_.biWidth + x];
}

bool RasterImage::AlphaCopy(const RasterImage& source) {
  // alphaMax is copied only when the copy succeeds, which requires matching dimensions.
  if (!CopyPlaneFrom(alpha_, source.alpha_, source)) return false;
  info_.alphaMax = source.info_.alphaMax;
  return true;
}

// Copies a width x height plane of a same-sized image into `plane`.
bool RasterImage::CopyPlaneFrom(BYTE*& plane, const BYTE* sourcePlane, const RasterImage& source) {
  if (!sourcePlane || source.GetWidth() != GetWidth() || source.GetHeight() != GetHeight())
    return false;
  // An existing plane is reused as it is. Otherwise one is allocated at this image's PixelCount
  // bytes.
  if (!plane) plane = static_cast<BYTE*>(std::malloc(PixelCount()));
  if (!plane) return false;
  std::memcpy(plane, sourcePlane, PixelCount());
  return true;
}

bool RasterImage::AlphaFlip() {
  if (!alpha_) return false;
  const uint64_t w = static_cast<uint64_t>(head_.biWidth);
  std::vector<BYTE> row(w);
  // Swaps rows from the outside in. The middle row of an odd height stays put, and a height of 0
  // or 1 swaps nothing.
  for (int32_t top = 0, bottom = head_.biHeight - 1; top < bottom; ++top, --bottom) {
    std::memcpy(row.data(), alpha_ + top * w, w);
    std::memcpy(alpha_ + top * w, alpha_ + bottom * w, w);
    std::memcpy(alpha_ + bottom * w, row.data(), w);
  }
  return true;
}

bool RasterImage::AlphaMirror() {
  if (!alpha_) return false;
  const uint64_t w = static_cast<uint64_t>(head_.biWidth);
  for (int32_t y = 0; y < head_.biHeight; ++y) {
    BYTE* row = alpha_ + y * w;
    // Each row is reversed in place, and the middle byte of an odd width stays where it is.
    for (uint64_t a = 0, b = w - 1; a < b; ++a, --b) std::swap(row[a], row[b]);
  }
  return true;
}
