// Drawing a line as the view does, into a bitmap or an enhanced metafile.
#include "engine/LineRender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// MM_HIMETRIC counts 0.01 mm, so 2540 units make an inch; the canvas is sized at the screen's 96
// dots per inch.
constexpr int kHimetricPerInch = 2540;
constexpr int kScreenDpi = 96;

// Starts a DC on the view's terms: 0.01 mm, y upwards, top-left alignment.
void PrepareViewDc(CDC& dc) {
  dc.SetMapMode(MM_HIMETRIC);
  dc.SetTextAlign(TA_TOP | TA_LEFT);
}

}  // namespace

// Rounds to the nearest pixel by adding half an inch's units before the integer divide, with a
// 64-bit product against overflow. Example: 1000 units at 96 dpi gives (96000 + 1270) / 2540 = 38.
int HimetricToPixels(int32_t length, int dpi) {
  return static_cast<int>((static_cast<int64_t>(length) * dpi + kHimetricPerInch / 2) /
                          kHimetricPerInch);
}

LineCanvas::LineCanvas(CSize size) {
  // Each side is at least one pixel, so an empty box still gives a bitmap.
  width_ = std::max(HimetricToPixels(size.cx, kScreenDpi), 1);
  height_ = std::max(HimetricToPixels(size.cy, kScreenDpi), 1);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  CWindowDC screen(nullptr);
  // On either failure the constructor returns with no bits, and Save then returns false.
  if (!dc_.CreateCompatibleDC(&screen)) return;
  if (!bitmap_.Attach(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0))) return;
  // DIB rows are padded to a multiple of four bytes. Example: width 5 gives 15 bytes, rounded up
  // to 16.
  stride_ = (width_ * 3 + 3) & ~3;
  // Starts all white, the colour InkBounds reads as no ink.
  std::memset(bits, 0xFF, static_cast<size_t>(stride_) * height_);
  // The DC's earlier bitmap is kept so that the destructor can select it back, which takes bitmap_
  // out of the DC before the members are destroyed.
  previous_ = dc_.SelectObject(bitmap_.m_hObject);
  bits_ = static_cast<const uint8_t*>(bits);
  PrepareViewDc(dc_);
}

LineCanvas::~LineCanvas() {
  if (previous_) dc_.SelectObject(previous_);
}

COLORREF LineCanvas::Pixel(int x, int y) const {
  // Pixels are stored as blue, green, red. x and y must lie within the canvas, since nothing here
  // checks them.
  const uint8_t* p = bits_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 3;
  return RGB(p[2], p[1], p[0]);
}

CRect LineCanvas::InkBounds() const {
  ::GdiFlush();
  // Starts inverted, so the first non-white pixel sets all four sides. With no ink the box stays
  // empty and an empty CRect is returned.
  CRect box(width_, height_, 0, 0);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (Pixel(x, y) != RGB(255, 255, 255)) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box.IsRectEmpty() ? CRect() : box;
}

// Writes a 24-bit BMP: the "BM" file header, then the info header with a positive height, which
// means bottom-up. The memory rows are top-down, so they are written last to first.
bool LineCanvas::Save(const char* path) const {
  if (!bits_) return false;
  ::GdiFlush();
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width_;
  info.biHeight = height_;  // bottom-up on disk
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const DWORD imageSize = static_cast<DWORD>(stride_) * height_;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + imageSize;
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  bool ok =
      std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1;
  for (int y = height_ - 1; ok && y >= 0; --y)
    ok = std::fwrite(bits_ + static_cast<size_t>(y) * stride_, static_cast<size_t>(stride_), 1,
                     out) == 1;
  // fclose is checked too, so a failed final flush also fails the save.
  return std::fclose(out) == 0 && ok;
}

namespace {

// The line and the list share the view's road: measure on a memory DC of
// the screen, then draw on a canvas or record into a metafile.
template <typename Equation, typename Options>
ExtentRecord MeasureOnScreen(Equation& equation, Options& options) {
  // The measure is taken on a DC with the view's mapping, because token sizes depend on the DC's
  // units.
  CWindowDC screen(nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  PrepareViewDc(dc);
  return equation.Measure(dc, options);
}

template <typename Equation>
std::unique_ptr<LineCanvas> Render(Equation& equation, QVMOptions& options, ExtentRecord* extent) {
  // The canvas adds kViewMargin on each side. The draw starts at (kViewMargin, -kViewMargin)
  // because y runs upwards, so negative y lies below the top edge.
  const ExtentRecord box = MeasureOnScreen(equation, options);
  if (extent) *extent = box;
  auto canvas = std::make_unique<LineCanvas>(
      CSize(box.width + 2 * kViewMargin, box.height + 2 * kViewMargin));
  if (!canvas->IsValid()) return nullptr;
  equation.Draw(canvas->Dc(), kViewMargin, -kViewMargin, options);
  return canvas;
}

template <typename Equation>
HENHMETAFILE Record(Equation& equation, QVMOptions& options, const char* path,
                    ExtentRecord* extent) {
  CMetaFileDC dc;
  // Measured and drawn on the metafile DC itself, with the default reference device. The
  // description is two null-separated strings. The returned handle belongs to the caller.
  if (!dc.CreateEnhanced(nullptr, path, nullptr, "Ovelin\0equation\0")) return nullptr;
  PrepareViewDc(dc);
  const ExtentRecord box = equation.Measure(dc, options);
  if (extent) *extent = box;
  equation.Draw(dc, kViewMargin, -kViewMargin, options);
  return dc.CloseEnhanced();
}

}  // namespace

ExtentRecord MeasureLineOnScreen(EquationLine& line, const QVMOptions& options) {
  return MeasureOnScreen(line, options);
}

std::unique_ptr<LineCanvas> RenderLine(EquationLine& line, QVMOptions& options,
                                       ExtentRecord* extent) {
  return Render(line, options, extent);
}

ExtentRecord MeasureListOnScreen(QVEquationList& list, QVMOptions& options) {
  return MeasureOnScreen(list, options);
}

std::unique_ptr<LineCanvas> RenderList(QVEquationList& list, QVMOptions& options,
                                       ExtentRecord* extent) {
  return Render(list, options, extent);
}

HENHMETAFILE RecordList(QVEquationList& list, QVMOptions& options, const char* path,
                        ExtentRecord* extent) {
  return Record(list, options, path, extent);
}

// Clips the canvas to the union of the list's changed bands, whitens them, and redraws the whole
// list, so only those bands change. With no changed bands the clip region is empty and nothing is
// repainted.
void RepaintChangedBands(LineCanvas& canvas, QVEquationList& list, QVMOptions& options, int32_t x,
                         int32_t y) {
  CDC& dc = canvas.Dc();
  // Turns the pixel size back into logical units, plus one unit to cover rounding.
  const int32_t width = kHimetricPerInch * canvas.Width() / kScreenDpi + 1;
  const int32_t height = kHimetricPerInch * canvas.Height() / kScreenDpi + 1;
  HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
  for (const ListBand& band : list.ChangedBands(dc, options)) {
    RECT rect{0, y - band.top, width, y - band.bottom};
    // Clip regions take device units, so each band's logical rectangle is converted first.
    dc.LPtoDP(&rect);
    HRGN part = ::CreateRectRgnIndirect(&rect);
    ::CombineRgn(clip, clip, part, RGN_OR);
    ::DeleteObject(part);
  }
  ::SelectClipRgn(dc.GetSafeHdc(), clip);
  ::DeleteObject(clip);
  // The whole canvas in logical units (y upwards), white where it is clipped to.
  const RECT all{0, -height, width, 0};
  ::FillRect(dc.GetSafeHdc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  dc.SetTextAlign(TA_TOP | TA_LEFT);
  list.Draw(dc, x, y, options);
  ::SelectClipRgn(dc.GetSafeHdc(), nullptr);
}
