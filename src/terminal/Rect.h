/*
 * Does plain integer arithmetic on cell coordinates, with no clamping or reordering of corners, so
 * shrinking or intersecting can leave a rectangle with crossed corners, which Empty reports as
 * empty.
 */
#pragma once
// Points and rectangles in screen cells. A rectangle's B corner is exclusive.

namespace terminal {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Rect {
  Point a;  // top-left, inclusive
  Point b;  // bottom-right, exclusive

  Rect() = default;
  Rect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
  Rect(Point pa, Point pb) : a(pa), b(pb) {}

  friend bool operator==(const Rect&, const Rect&) = default;

  void Move(int dx, int dy) {
    a.x += dx;
    a.y += dy;
    b.x += dx;
    b.y += dy;
  }
  // Both opposite sides move, so the width changes by twice dx: 10 columns grown by -1 become 8.
  void Grow(int dx, int dy) {
    a.x -= dx;
    a.y -= dy;
    b.x += dx;
    b.y += dy;
  }
  // Intersection with R.
  void Intersect(const Rect& r) {
    // Rectangles that don't meet end up crossed: x from 0 to 3 cut with 5 to 8 gives a.x 5 and b.x
    // 3, so Width is -2.
    if (r.a.x > a.x) a.x = r.a.x;
    if (r.a.y > a.y) a.y = r.a.y;
    if (r.b.x < b.x) b.x = r.b.x;
    if (r.b.y < b.y) b.y = r.b.y;
  }
  [[nodiscard]] bool Contains(Point p) const {
    return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y;
  }
  [[nodiscard]] bool Empty() const { return a.x >= b.x || a.y >= b.y; }
  [[nodiscard]] int Width() const { return b.x - a.x; }
  [[nodiscard]] int Height() const { return b.y - a.y; }
};

}  // namespace terminal
