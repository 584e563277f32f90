// Plain value types of the 2D layer: points, sizes, rectangles, colours and
// the affine transform that maps a node's space to its parent's.
//
// Coordinates are points with the origin at the lower left and y up. Images
// are authored at twice the point size (content scale 2.0); only the renderer
// deals in pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Point {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Point() = default;
  constexpr Point(float xIn, float yIn) : x(xIn), y(yIn) {}

  constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
  constexpr Point operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Point&) const = default;
  Point& operator+=(Point o) {
    x += o.x, y += o.y;
    return *this;
  }
  float length() const { return std::hypot(x, y); }
};

struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;  // lower left corner
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr bool contains(Point p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Rgb {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Rgb&) const = default;
};

struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Rgba&) const = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // This transform after `inner`: first inner, then this.
  constexpr Transform operator*(const Transform& inner) const {
    return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  // The inverse; the identity for a transform that cannot be inverted
  // (a node scaled to 0 can be touched nowhere, see Node::toLocal).
  Transform inverse() const {
    float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) return Transform{0, 0, 0, 0, NAN, NAN};
    float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
};

// The part of `a` inside `b`; an empty rectangle where they do not meet.
inline Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
  const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
  return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The axis-aligned bounds of `rect` after `transform`.
inline Rect transformedBounds(const Transform& transform, const Rect& rect) {
  const Point corners[] = {transform.apply(rect.origin),
                           transform.apply(Point(rect.maxX(), rect.minY())),
                           transform.apply(Point(rect.minX(), rect.maxY())),
                           transform.apply(Point(rect.maxX(), rect.maxY()))};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Point& c : corners) {
    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// From `from` at t = 0 to `to` at t = 1; exactly `to` from t = 1 on, whatever
// the rounding, so animations land on their end values.
inline float lerp(float from, float to, double t) {
  if (t >= 1.0) return to;
  return static_cast<float>(from + (to - from) * t);
}
inline Point lerp(Point from, Point to, double t) {
  return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
}

}  // namespace engine
