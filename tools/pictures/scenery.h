#pragma once
// Scenery built from the canvas operations: land lines, scattered dots and
// streaks, window grids, trees and town skylines. All placement comes from a
// seed, so a recipe draws the same picture on every run.
// Thread contract: as Canvas (one thread per canvas).
#include <cstdint>

#include "tools/pictures/canvas.h"

namespace pictures {

// A noisy land line: the surface lies `amp` px above `base` at most, with
// features about `wavelength` px apart; everything from it down to `bottom`
// is filled (a bottom above the line fills upwards instead). peaked = true folds the noise into sharp mountain tops.
struct RidgeSpec {
  uint8_t index;
  int base;
  int amp;
  int wavelength;
  uint64_t seed;
  int bottom;
  bool peaked;
};
void DrawRidge(Canvas& canvas, const RidgeSpec& spec);

// Height of the land line of `spec` at column x, in pixels from the top.
int RidgeTop(const RidgeSpec& spec, int x);

// A peaked ridge in `rock` whose summits carry snow in `cap`: a column's
// snow reaches further down the higher its summit stands, and columns
// lower than (100 - snow_percent)% of amp stay bare.
void DrawMountains(Canvas& canvas, const RidgeSpec& spec, uint8_t cap, int snow_percent);

// An area: left, top, width, height in pixels.
struct Area {
  int x;
  int y;
  int w;
  int h;
};

// `count` squares of size × size px at random places in the area.
void Scatter(Canvas& canvas, uint8_t index, Area area, int count, int size, uint64_t seed);

// `count` squares of size × size px at random places within radius r of (cx, cy).
void ScatterDisc(Canvas& canvas, uint8_t index, Point centre, int r, int count, int size,
                 uint64_t seed);

// `count` straight streaks starting in the area, each `length` px down and
// `drift` px to the right (rain, light shafts, falling sparks).
void Streaks(Canvas& canvas, uint8_t index, Area area, int count, int length, int drift,
             uint64_t seed);

// Cells of pw × ph px every dx, dy px over the area; each is drawn with
// chance percent / 100 (lit windows, fence boards, tiles).
void Grid(Canvas& canvas, uint8_t index, Area area, Point step, Point cell, int percent,
          uint64_t seed);

// Curtains of light hanging from a wavy line (the RidgeSpec's line, its
// index unused) up to `height` px above it, between columns x0 and x1; the
// ramp runs from the bright foot to the faint top, in vertical streaks.
void DrawAurora(Canvas& canvas, const RidgeSpec& line, const Ramp& ramp, int x0, int x1,
                int height);

// A swaying strand of kelp from (x, base) up `height` px: a stem 3 px wide
// lit on its left, with leaves on alternate sides.
void DrawKelp(Canvas& canvas, uint8_t stem, uint8_t light, int x, int base, int height,
              uint64_t seed);

// A firework burst: `rays` dotted rays from near the centre out to radius
// r, the dots `inner` near the centre and `outer` towards the tips.
void DrawBurst(Canvas& canvas, uint8_t inner, uint8_t outer, Point centre, int r, int rays);

// One pine: crown of three jagged tiers, trunk below; base is the ground row.
void DrawPine(Canvas& canvas, uint8_t crown, uint8_t trunk, int cx, int base, int height);

// One leafy tree: a cluster of discs in `leaf`, lit on the upper left with
// `light`, on a trunk.
void DrawRoundTree(Canvas& canvas, uint8_t leaf, uint8_t light, uint8_t trunk, int cx, int base,
                   int height, uint64_t seed);

// A row of town buildings between columns x0 and x1 standing on row base,
// heights hmin..hmax, with some roofs pitched and lit windows (window may
// be kClear for dark houses) with chance percent / 100.
struct SkylineSpec {
  uint8_t wall;
  uint8_t window;
  int x0;
  int x1;
  int base;
  int hmin;
  int hmax;
  int percent;
  uint64_t seed;
};
void DrawSkyline(Canvas& canvas, const SkylineSpec& spec);

}  // namespace pictures
