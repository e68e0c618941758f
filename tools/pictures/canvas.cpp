#include "tools/pictures/canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace pictures {

uint64_t Random::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::Between(int low, int high) {
  assert(high >= low && "Random::Between needs high >= low");
  uint64_t span = uint64_t(int64_t(high) - low) + 1;
  return int(low + int64_t(Next() % span));
}

double Random::Unit() { return double(Next() >> 11) / double(1ull << 53); }

double DitherThreshold(int x, int y) {
  // Recursive Bayer matrix: spreads thresholds evenly so flat fades look
  // like a fine, regular cross-hatch rather than noise.
  static const int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  int fine = kBayer4[y & 3][x & 3];
  int coarse = kBayer4[(y >> 2) & 1][(x >> 2) & 1] >> 2;  // 2×2 level: 0..3
  return (fine * 4 + coarse + 0.5) / 64.0;
}

static double Lattice(int64_t i, uint64_t seed) {
  Random r(seed * 0x100000001B3ull + uint64_t(i) * 0x9E3779B97F4A7C15ull);
  r.Next();
  return r.Unit();
}

double ValueNoise(double t, uint64_t seed) {
  double base = std::floor(t);
  double f = t - base;
  double s = f * f * (3.0 - 2.0 * f);
  double a = Lattice(int64_t(base), seed);
  double b = Lattice(int64_t(base) + 1, seed);
  return a + (b - a) * s;
}

uint8_t DitheredRampIndex(const Ramp& ramp, double t, int x, int y) {
  assert(!ramp.empty() && "a ramp needs at least one entry");
  if (ramp.size() == 1) return ramp[0];
  double pos = std::clamp(t, 0.0, 1.0) * double(ramp.size() - 1);
  size_t i = std::min(size_t(pos), ramp.size() - 2);
  double frac = pos - double(i);
  return DitherThreshold(x, y) < frac ? ramp[i + 1] : ramp[i];
}

Canvas::Canvas(int width, int height, uint8_t fill)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), fill) {
  assert(width > 0 && height > 0 && width <= 4096 && height <= 4096 && "canvas size 1..4096");
}

void Canvas::Plot(int x, int y, uint8_t index) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || index == kClear) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = index;
}

void Canvas::PlotCovered(int x, int y, uint8_t index, double coverage) {
  if (DitherThreshold(x, y) < coverage) Plot(x, y, index);
}

void Canvas::FillRect(int x, int y, int w, int h, uint8_t index) {
  for (int py = std::max(y, 0); py < std::min(y + h, height_); ++py)
    for (int px = std::max(x, 0); px < std::min(x + w, width_); ++px) Plot(px, py, index);
}

void Canvas::FillEllipse(int cx, int cy, int rx, int ry, uint8_t index) {
  // Half-pixel slack keeps small discs round instead of diamond-shaped.
  double ax = rx + 0.5, ay = ry + 0.5;
  for (int dy = std::max(-ry, -cy); dy <= std::min(ry, height_ - 1 - cy); ++dy)
    for (int dx = std::max(-rx, -cx); dx <= std::min(rx, width_ - 1 - cx); ++dx)
      if ((dx * dx) / (ax * ax) + (dy * dy) / (ay * ay) <= 1.0) Plot(cx + dx, cy + dy, index);
}

void Canvas::FillCrescent(int cx, int cy, int r, int dx, int dy, uint8_t index) {
  double a = (r + 0.5) * (r + 0.5);
  for (int y = std::max(-r, -cy); y <= std::min(r, height_ - 1 - cy); ++y)
    for (int x = std::max(-r, -cx); x <= std::min(r, width_ - 1 - cx); ++x) {
      double bx = double(x) - dx, by = double(y) - dy;  // wide: offsets may be large
      bool in_disc = double(x) * x + double(y) * y <= a;
      bool in_bite = bx * bx + by * by <= a;
      if (in_disc && !in_bite) Plot(cx + x, cy + y, index);
    }
}

void Canvas::FillPolygon(const std::vector<Point>& corners, uint8_t index) {
  if (corners.size() < 3) return;
  ScanPolygon(corners, index, 1.0, 1.0);
  // Corners and edges themselves, so thin shapes never vanish.
  for (size_t i = 0; i < corners.size(); ++i)
    DrawLine(corners[i], corners[(i + 1) % corners.size()], index);
}

void Canvas::FillPolygonCovered(const std::vector<Point>& corners, uint8_t index, double top,
                                double bottom) {
  if (corners.size() >= 3) ScanPolygon(corners, index, top, bottom);
}

void Canvas::ScanPolygon(const std::vector<Point>& corners, uint8_t index, double a_top,
                         double a_bottom) {
  int top = height_, bottom = -1;
  for (const Point& p : corners) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  std::vector<double> xs;
  for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
    xs.clear();
    double sy = y + 0.5;
    for (size_t i = 0; i < corners.size(); ++i) {
      Point a = corners[i], b = corners[(i + 1) % corners.size()];
      if ((a.y <= sy) == (b.y <= sy)) continue;
      xs.push_back(a.x + (sy - a.y) * double(b.x - a.x) / double(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    double a = bottom > top ? a_top + (a_bottom - a_top) * (y - top) / double(bottom - top) : a_top;
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = int(std::ceil(xs[i] - 0.5)); x <= int(std::floor(xs[i + 1] - 0.5)); ++x)
        PlotCovered(x, y, index, a);
  }
}

void Canvas::DrawLine(Point from, Point to, uint8_t index) {
  int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
  int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
  int err = dx + dy, x = from.x, y = from.y;
  for (;;) {
    Plot(x, y, index);
    if (x == to.x && y == to.y) return;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

void Canvas::VerticalGradient(int x, int y, int w, int h, const Ramp& ramp) {
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px)
      Plot(x + px, y + py, DitheredRampIndex(ramp, (py + 0.5) / h, x + px, y + py));
}

void Canvas::HorizontalGradient(int x, int y, int w, int h, const Ramp& ramp) {
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px)
      Plot(x + px, y + py, DitheredRampIndex(ramp, (px + 0.5) / w, x + px, y + py));
}

void Canvas::RadialGradient(int cx, int cy, int rx, int ry, const Ramp& ramp) {
  for (int dy = std::max(-ry, -cy); dy <= std::min(ry, height_ - 1 - cy); ++dy)
    for (int dx = std::max(-rx, -cx); dx <= std::min(rx, width_ - 1 - cx); ++dx) {
      double ex = dx / (rx + 0.5), ey = dy / (ry + 0.5);
      double d = std::sqrt(ex * ex + ey * ey);
      if (d <= 1.0) Plot(cx + dx, cy + dy, DitheredRampIndex(ramp, d, cx + dx, cy + dy));
    }
}

void Canvas::VerticalFade(int x, int y, int w, int h, uint8_t index, double top, double bottom) {
  for (int py = 0; py < h; ++py) {
    double a = top + (bottom - top) * (py + 0.5) / h;
    for (int px = 0; px < w; ++px) PlotCovered(x + px, y + py, index, a);
  }
}

void Canvas::Halo(int cx, int cy, int r0, int r1, uint8_t index, double a0, double a1) {
  for (int dy = std::max(-r1, -cy); dy <= std::min(r1, height_ - 1 - cy); ++dy)
    for (int dx = std::max(-r1, -cx); dx <= std::min(r1, width_ - 1 - cx); ++dx) {
      double d = std::sqrt(double(dx * dx + dy * dy));
      if (d < r0 || d > r1) continue;
      double t = r1 > r0 ? (d - r0) / (r1 - r0) : 0.0;
      PlotCovered(cx + dx, cy + dy, index, a0 + (a1 - a0) * t);
    }
}

void Canvas::Stamp(const Sprite& sprite, int x, int y, int scale, bool flip) {
  for (int sy = 0; sy < sprite.height; ++sy)
    for (int sx = 0; sx < sprite.width; ++sx) {
      int col = flip ? sprite.width - 1 - sx : sx;
      uint8_t c = sprite.pixels[size_t(sy) * size_t(sprite.width) + size_t(col)];
      if (c != kClear) FillRect(x + sx * scale, y + sy * scale, scale, scale, c);
    }
}

}  // namespace pictures
