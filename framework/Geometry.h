// CPoint, CSize and CRect over the Win32 POINT, SIZE and RECT records.
#pragma once

#include <utility>

#include "framework/Platform.h"

// Gives the Win32 POINT, SIZE and RECT records value operations while keeping their layout, so
// each class passes wherever the plain record is expected. Points are offset by sizes, and the
// difference of two points is a size. Rectangles measure, move and grow by editing their four
// edges in place.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(SIZE size) : SIZE(size) {}
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
  CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
  CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT point) : POINT(point) {}
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint operator+(SIZE o) const { return CPoint(x + o.cx, y + o.cy); }
  CPoint operator-(SIZE o) const { return CPoint(x - o.cx, y - o.cy); }
  // Two points subtract to the size between them: (5,7) minus (2,3) gives (3,4).
  CSize operator-(POINT o) const { return CSize(x - o.x, y - o.y); }
  CPoint& operator+=(SIZE o) {
    Offset(o.cx, o.cy);
    return *this;
  }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rect) : RECT(rect) {}
  // Right and bottom are the corner plus the size, so corner (10,20) with size (30,40) gives right
  // 40 and bottom 60.
  CRect(POINT topLeft, SIZE size)
      : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  // Integer division truncates, so left 0 and right 5 give x 2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // An inverted rectangle, with right left of left, also counts as empty.
  bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  // Half-open: the left and top edges are inside and the right and bottom edges are not, so
  // (0,0,10,10) holds (0,0) but not (10,5).
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  // Moves each edge outward, so the width grows by twice dx: (0,0,10,10) inflated by (2,3) becomes
  // (-2,-3,12,13).
  void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  // Swaps edges so that Width and Height are not negative.
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RECT& o) const { return !(*this == o); }
  // Lets a CRect go straight to Win32 calls that take a RECT pointer.
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
};
