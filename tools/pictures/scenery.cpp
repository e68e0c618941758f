#include "tools/pictures/scenery.h"

#include <algorithm>
#include <cmath>

namespace pictures {

int RidgeTop(const RidgeSpec& spec, int x) {
  // Three octaves of value noise; the finer ones add small bumps.
  double wl = std::max(spec.wavelength, 1);
  double n = 0.6 * ValueNoise(x / wl, spec.seed) + 0.28 * ValueNoise(x * 2.3 / wl, spec.seed + 1) +
             0.12 * ValueNoise(x * 5.7 / wl, spec.seed + 2);
  if (spec.peaked) n = 1.0 - std::fabs(2.0 * n - 1.0);
  return spec.base - int(std::lround(n * spec.amp));
}

void DrawRidge(Canvas& canvas, const RidgeSpec& spec) {
  for (int x = 0; x < canvas.width(); ++x) {
    int top = RidgeTop(spec, x);
    // A bottom above the line fills upwards instead: hanging canopies, cliffs.
    if (spec.bottom < top) canvas.FillRect(x, spec.bottom, 1, top - spec.bottom, spec.index);
    else canvas.FillRect(x, top, 1, spec.bottom - top, spec.index);
  }
}

void DrawMountains(Canvas& canvas, const RidgeSpec& spec, uint8_t cap, int snow_percent) {
  DrawRidge(canvas, spec);
  double snow_line = spec.amp * (1.0 - snow_percent / 100.0);
  for (int x = 0; x < canvas.width(); ++x) {
    int top = RidgeTop(spec, x);
    double above = (spec.base - top) - snow_line;
    if (above <= 0) continue;
    // Ragged lower edge, so the snow reads as drifts rather than a band.
    int jitter = int(ValueNoise(x / 3.0, spec.seed + 7) * 5.0);
    canvas.FillRect(x, top, 1, int(above * 0.8) + jitter - 1, cap);
  }
}

void Scatter(Canvas& canvas, uint8_t index, Area area, int count, int size, uint64_t seed) {
  Random r(seed);
  for (int i = 0; i < count; ++i) {
    int x = area.x + r.Between(0, std::max(area.w - 1, 0));
    int y = area.y + r.Between(0, std::max(area.h - 1, 0));
    canvas.FillRect(x, y, size, size, index);
  }
}

void ScatterDisc(Canvas& canvas, uint8_t index, Point centre, int r, int count, int size,
                 uint64_t seed) {
  Random rnd(seed);
  for (int i = 0; i < count;) {
    int dx = rnd.Between(-r, r), dy = rnd.Between(-r, r);
    if (dx * dx + dy * dy > r * r) continue;  // rejection keeps the spread even
    canvas.FillRect(centre.x + dx - size / 2, centre.y + dy - size / 2, size, size, index);
    ++i;
  }
}

void Streaks(Canvas& canvas, uint8_t index, Area area, int count, int length, int drift,
             uint64_t seed) {
  Random r(seed);
  for (int i = 0; i < count; ++i) {
    int x = area.x + r.Between(0, std::max(area.w - 1, 0));
    int y = area.y + r.Between(0, std::max(area.h - 1, 0));
    canvas.DrawLine({x, y}, {x + drift, y + length - 1}, index);
  }
}

void Grid(Canvas& canvas, uint8_t index, Area area, Point step, Point cell, int percent,
          uint64_t seed) {
  Random r(seed);
  for (int y = area.y; y + cell.y <= area.y + area.h; y += std::max(step.y, 1))
    for (int x = area.x; x + cell.x <= area.x + area.w; x += std::max(step.x, 1))
      if (r.Between(0, 99) < percent) canvas.FillRect(x, y, cell.x, cell.y, index);
}

void DrawAurora(Canvas& canvas, const RidgeSpec& line, const Ramp& ramp, int x0, int x1,
                int height) {
  for (int x = std::max(x0, 0); x < std::min(x1, canvas.width()); ++x) {
    int foot = RidgeTop(line, x);
    // Streaks: neighbouring columns differ in brightness and reach.
    double streak = ValueNoise(x / 2.5, line.seed + 11);
    int reach = int(height * (0.55 + 0.45 * ValueNoise(x / 9.0, line.seed + 12)));
    double edge = std::min({1.0, (x - x0) / 24.0, (x1 - 1 - x) / 24.0});  // soft ends
    for (int dy = 0; dy < reach; ++dy) {
      double t = double(dy) / reach;
      double coverage = edge * (1.0 - t) * (0.35 + 0.65 * streak) * std::min(1.0, dy / 6.0 + 0.2);
      canvas.PlotCovered(x, foot - dy, DitheredRampIndex(ramp, t, x, foot - dy), coverage);
    }
  }
}

void DrawKelp(Canvas& canvas, uint8_t stem, uint8_t light, int x, int base, int height,
              uint64_t seed) {
  for (int dy = 0; dy < height; ++dy) {
    int y = base - dy;
    // Sway grows towards the tip, where the water moves the strand most.
    double sway = (ValueNoise(dy / 22.0, seed) - 0.5) * 16.0 * (0.3 + 0.7 * dy / height);
    int cx = x + int(std::lround(sway));
    canvas.FillRect(cx - 1, y, 3, 1, stem);
    canvas.Plot(cx - 1, y, light);
    if (dy % 12 == 6) {
      int side = (dy / 12) % 2 == 0 ? 1 : -1;
      canvas.FillEllipse(cx + side * 4, y, 3, 1, stem);
      canvas.Plot(cx + side * 3, y - 1, light);
    }
  }
}

void DrawBurst(Canvas& canvas, uint8_t inner, uint8_t outer, Point centre, int r, int rays) {
  const double kTurn = 6.283185307179586;
  for (int i = 0; i < rays; ++i) {
    double angle = kTurn * (i + 0.5 * (i % 2)) / rays;
    double dx = std::cos(angle), dy = std::sin(angle);
    // Dots spread apart towards the tip, as sparks do when they fly out.
    for (double d = r * 0.25; d <= r; d += 2.0 + 3.0 * d / r) {
      int x = centre.x + int(std::lround(dx * d)), y = centre.y + int(std::lround(dy * d));
      canvas.Plot(x, y, d < r * 0.6 ? inner : outer);
    }
    int tx = centre.x + int(std::lround(dx * r)), ty = centre.y + int(std::lround(dy * r));
    canvas.FillRect(tx, ty, 2, 2, outer);
    canvas.Plot(tx, ty + 3, outer);  // a spark drooping under the tip
  }
}

void DrawPine(Canvas& canvas, uint8_t crown, uint8_t trunk, int cx, int base, int height) {
  int trunk_h = std::max(2, height / 7);
  int trunk_w = std::max(1, height / 14);
  canvas.FillRect(cx - trunk_w / 2, base - trunk_h, trunk_w, trunk_h, trunk);
  int crown_h = height - trunk_h + 1;
  int top = base - height;
  for (int tier = 0; tier < 3; ++tier) {
    // Each tier starts inside the one above and is wider at its foot.
    int t_top = top + tier * crown_h / 4;
    int t_bot = tier == 2 ? top + crown_h - 1 : top + (tier + 2) * crown_h / 4;
    int hw = std::max(1, (height * (3 + tier * 2)) / 22);
    canvas.FillPolygon({{cx, t_top},
                        {cx + hw, t_bot},
                        {cx + hw / 3, t_bot - 1},
                        {cx, t_bot},
                        {cx - hw / 3, t_bot - 1},
                        {cx - hw, t_bot}},
                       crown);
  }
}

void DrawRoundTree(Canvas& canvas, uint8_t leaf, uint8_t light, uint8_t trunk, int cx, int base,
                   int height, uint64_t seed) {
  Random r(seed);
  int radius = std::max(2, height * 3 / 10);
  int crown_y = base - height + radius;
  canvas.FillRect(cx - std::max(1, radius / 4), crown_y, std::max(2, radius / 2),
                  base - crown_y, trunk);
  for (int i = 0; i < 5; ++i) {
    int dx = r.Between(-radius / 2, radius / 2);
    int dy = r.Between(-radius / 3, radius / 3);
    int rr = radius * r.Between(60, 85) / 100;
    canvas.FillEllipse(cx + dx, crown_y + dy, rr, rr, leaf);
  }
  canvas.FillEllipse(cx, crown_y, radius * 3 / 4, radius * 3 / 4, leaf);
  // Light from the upper left, only on the crown itself.
  int lx = cx - radius / 2, ly = crown_y - radius / 2;
  for (int y = crown_y - 2 * radius; y <= crown_y + radius; ++y)
    for (int x = cx - 2 * radius; x <= cx + 2 * radius; ++x) {
      if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height()) continue;
      if (canvas.At(x, y) != leaf) continue;
      double d = std::hypot(x - lx, y - ly) / radius;
      canvas.PlotCovered(x, y, light, 1.1 - d);
    }
}

static void DrawBuilding(Canvas& canvas, const SkylineSpec& s, Random& r, int x, int w) {
  int h = r.Between(s.hmin, s.hmax);
  int top = s.base - h;
  canvas.FillRect(x, top, w, h, s.wall);
  int roof = r.Between(0, 9);
  if (roof < 4) {
    canvas.FillPolygon({{x - 1, top}, {x + w / 2, top - w / 3}, {x + w, top}}, s.wall);
  } else if (roof < 6) {
    canvas.FillRect(x + w / 4, top - 4, 2, 4, s.wall);  // chimney
  } else if (roof == 6) {
    int sw = std::max(2, w / 4);  // a slim tower or spire
    canvas.FillRect(x + w / 2 - sw / 2, top - h / 3, sw, h / 3, s.wall);
    canvas.FillPolygon({{x + w / 2 - sw / 2, top - h / 3},
                        {x + w / 2, top - h / 3 - sw * 2},
                        {x + w / 2 + sw - sw / 2 - 1, top - h / 3}},
                       s.wall);
  }
  if (s.window != kClear)
    Grid(canvas, s.window, {x + 2, top + 3, w - 3, h - 5}, {5, 6}, {2, 3}, s.percent, r.Next());
}

void DrawSkyline(Canvas& canvas, const SkylineSpec& spec) {
  Random r(spec.seed);
  for (int x = spec.x0; x < spec.x1;) {
    int w = std::min(r.Between(12, 28), spec.x1 - x);
    if (w >= 6) DrawBuilding(canvas, spec, r, x, w);
    x += w + r.Between(-2, 1);
  }
}

}  // namespace pictures
