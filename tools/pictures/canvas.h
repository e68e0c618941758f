#pragma once
// Indexed canvas and the drawing operations the picture recipes use. Every
// pixel holds a palette index; kClear marks a pixel nothing has covered yet
// (the transparent part of an icon). Soft edges and gradients are ordered
// dithering between whole indices, so results are exact and repeatable.
// Thread contract: a canvas belongs to one thread at a time.
#include <cstdint>
#include <vector>

namespace pictures {

// Index of a pixel nothing has drawn on.
inline constexpr uint8_t kClear = 255;

// Palette indices of a ramp, darkest/first end first.
using Ramp = std::vector<uint8_t>;

struct Point {
  int x;
  int y;
};

// A sprite drawn from text art: width × height indices, kClear where the
// art shows the background.
struct Sprite {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Deterministic pseudo-random numbers (splitmix64), the same on every build.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A whole number in [low, high] (inclusive); high >= low.
  int Between(int low, int high);
  // A real number in [0, 1).
  double Unit();

 private:
  uint64_t state_;
};

// Threshold of the 8×8 ordered-dither matrix at (x, y), in [0, 1).
double DitherThreshold(int x, int y);

// Smooth one-dimensional noise in [0, 1] at position t; same seed, same curve.
double ValueNoise(double t, uint64_t seed);

class Canvas {
 public:
  // width, height in pixels (1..4096); every pixel starts as `fill`.
  Canvas(int width, int height, uint8_t fill);

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t At(int x, int y) const { return pixels_[y * width_ + x]; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Sets one pixel; points outside the canvas and kClear are ignored.
  void Plot(int x, int y, uint8_t index);
  // Plots `index` where the dither threshold at (x, y) lies below coverage (0..1).
  void PlotCovered(int x, int y, uint8_t index, double coverage);

  void FillRect(int x, int y, int w, int h, uint8_t index);
  // Ellipse centred on pixel (cx, cy) with radii rx, ry in pixels (>= 0).
  void FillEllipse(int cx, int cy, int rx, int ry, uint8_t index);
  // Even-odd fill of a closed polygon whose corners lie on pixel centres.
  // Crescent: the disc of radius r at (cx, cy) less the same disc moved by
  // (dx, dy); what the bite leaves uncovered keeps whatever lay beneath.
  void FillCrescent(int cx, int cy, int r, int dx, int dy, uint8_t index);
  void FillPolygon(const std::vector<Point>& corners, uint8_t index);
  // As FillPolygon, dithered: coverage runs from `top` (0..1) on the
  // polygon's highest row to `bottom` on its lowest (light shafts, veils).
  void FillPolygonCovered(const std::vector<Point>& corners, uint8_t index, double top,
                          double bottom);
  void DrawLine(Point from, Point to, uint8_t index);

  // Dithered vertical gradient through the ramp, first entry at the top.
  void VerticalGradient(int x, int y, int w, int h, const Ramp& ramp);
  // Dithered horizontal gradient through the ramp, first entry at the left.
  void HorizontalGradient(int x, int y, int w, int h, const Ramp& ramp);
  // Dithered radial gradient, first entry at the centre, last at the rim of
  // the ellipse with radii rx, ry.
  void RadialGradient(int cx, int cy, int rx, int ry, const Ramp& ramp);
  // One colour laid over the rectangle with a coverage that runs from
  // top (0..1) to bottom (0..1): mist, haze, light falling off.
  void VerticalFade(int x, int y, int w, int h, uint8_t index, double top, double bottom);
  // One colour in a ring from radius r0 (coverage a0) to r1 (coverage a1).
  void Halo(int cx, int cy, int r0, int r1, uint8_t index, double a0, double a1);

  // Copies a sprite with its top-left at (x, y), each art pixel as a
  // scale × scale block; flip mirrors it left to right.
  void Stamp(const Sprite& sprite, int x, int y, int scale, bool flip);

 private:
  void ScanPolygon(const std::vector<Point>& corners, uint8_t index, double top, double bottom);

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

// Picks the ramp entry at position t (0..1) for pixel (x, y), dithering
// between the two nearest entries.
uint8_t DitheredRampIndex(const Ramp& ramp, double t, int x, int y);

}  // namespace pictures
