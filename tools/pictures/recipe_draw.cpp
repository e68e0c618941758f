/*
 * Runs one drawing line of a recipe on a canvas. RunDrawCommand finds the table row for the first
 * word and checks the argument count; the row's handler then reads its arguments through Args and
 * passes them to the canvas or the scenery functions. Names are looked up in what the recipe has
 * declared so far. A bad argument does not stop the handler: the error is looked at after it
 * returns, so a failed line may already have drawn something.
 */
#include "tools/pictures/recipe_draw.h"

#include <algorithm>
#include <cstdlib>

#include "tools/pictures/scenery.h"

namespace pictures {
namespace {

// Typed access to a command's arguments; the first failure is kept and
// later reads return harmless values, so a handler needs no checks.
class Args {
 public:
  Args(const std::vector<std::string>& tokens, const RecipeNames& names)
      : tokens_(tokens), names_(names) {}

  // The command word is tokens_[0], so argument i sits at i + 1 and the count leaves the word out.
  size_t size() const { return tokens_.size() - 1; }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  int Int(size_t i) {
    const std::string& t = Token(i);
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    // strtol clamps a number too long for it, so that fails the range as well. *end refuses
    // trailing text such as "12px", and a missing argument arrives here as an empty string.
    if (t.empty() || *end != '\0' || v < -100000 || v > 100000) return Fail(i, "a whole number"), 0;
    return int(v);
  }
  // Percent argument as a fraction 0..1.
  double Fraction(size_t i) { return std::clamp(Int(i), 0, 100) / 100.0; }
  // Seed 0 becomes 17 and 1 becomes 7936. The arithmetic is unsigned, so a negative number wraps,
  // and different numbers still give different seeds.
  uint64_t Seed(size_t i) { return uint64_t(Int(i)) * 7919u + 17u; }

  uint8_t Colour(size_t i) {
    uint8_t index = 0;
    if (!ResolveColour(names_, Token(i), &index)) Fail(i, "a colour name");
    return index;
  }

  Ramp RampArg(size_t i) {
    Ramp ramp;
    std::string list = Token(i);
    // "sky.0-2,red" gives three entries of sky, then red. The loop also visits the empty part
    // after a final comma, or of a missing argument, and rejects it. A failure gives one entry
    // rather than an empty ramp.
    for (size_t start = 0; start <= list.size();) {
      size_t comma = std::min(list.find(',', start), list.size());
      if (!AppendRampPart(list.substr(start, comma - start), &ramp)) return Fail(i, "a ramp"), Ramp{0};
      start = comma + 1;
    }
    return ramp;
  }

  const Sprite& SpriteArg(size_t i) {
    static const Sprite kEmpty;
    auto it = names_.sprites.find(Token(i));
    if (it == names_.sprites.end()) return Fail(i, "a sprite name"), kEmpty;
    return it->second;
  }

  bool Has(size_t i) const { return i + 1 < tokens_.size(); }

 private:
  const std::string& Token(size_t i) const {
    static const std::string kNone;
    return i + 1 < tokens_.size() ? tokens_[i + 1] : kNone;
  }

  void Fail(size_t i, const char* wanted) {
    // Handlers count arguments from 0, messages from 1: a bad Int(2) is reported as argument 3.
    if (error_.empty()) error_ = "argument " + std::to_string(i + 1) + " '" + Token(i) + "' is not " + wanted;
  }

  // "name", "name.a-b" or a single colour.
  bool AppendRampPart(const std::string& part, Ramp* ramp) const {
    // The dash is looked for from the last dot on, so in "far-sky.0-2" the one in the name is
    // passed over.
    size_t dot = part.rfind('.'), dash = part.find('-', dot == std::string::npos ? 0 : dot);
    auto it = names_.ramps.find(part.substr(0, dot));
    if (dot != std::string::npos && dash != std::string::npos && it != names_.ramps.end()) {
      int a = std::atoi(part.substr(dot + 1, dash - dot - 1).c_str());
      int b = std::atoi(part.substr(dash + 1).c_str());
      int n = int(it->second.size());
      if (a < 0 || b < 0 || a >= n || b >= n) return false;
      // b is included and may be below a: "sky.6-3" gives entries 6, 5, 4, 3, and "sky.4-4" just
      // one. The loop ends one step beyond b in the direction of travel.
      for (int k = a; k != b + (b >= a ? 1 : -1); k += b >= a ? 1 : -1) ramp->push_back(it->second[size_t(k)]);
      return true;
    }
    if (auto whole = names_.ramps.find(part); whole != names_.ramps.end()) {
      ramp->insert(ramp->end(), whole->second.begin(), whole->second.end());
      return true;
    }
    // A single ramp entry such as "sky.3" comes this way, because the recipe also declares it as a
    // colour. "none" is refused, though Colour accepts it.
    uint8_t index = 0;
    if (!ResolveColour(names_, part, &index) || index == kClear) return false;
    ramp->push_back(index);
    return true;
  }

  const std::vector<std::string>& tokens_;
  const RecipeNames& names_;
  std::string error_;
};

using Handler = void (*)(Canvas&, Args&);

struct CommandSpec {
  const char* name;
  size_t min_args;
  size_t max_args;
  Handler run;
};

// Braces evaluate left to right, so the leftmost bad argument is the one reported. In a plain call
// the order is unspecified, so with several bad arguments the one named can vary.
Area AreaAt(Args& a, size_t i) { return {a.Int(i), a.Int(i + 1), a.Int(i + 2), a.Int(i + 3)}; }

void Fill(Canvas& c, Args& a) { c.FillRect(0, 0, c.width(), c.height(), a.Colour(0)); }
void Rect(Canvas& c, Args& a) { c.FillRect(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Colour(4)); }
void Disc(Canvas& c, Args& a) { c.FillEllipse(a.Int(0), a.Int(1), a.Int(2), a.Int(2), a.Colour(3)); }
void Ellipse(Canvas& c, Args& a) {
  c.FillEllipse(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Colour(4));
}
void Crescent(Canvas& c, Args& a) {
  c.FillCrescent(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Colour(5));
}
void Line(Canvas& c, Args& a) {
  c.DrawLine({a.Int(0), a.Int(1)}, {a.Int(2), a.Int(3)}, a.Colour(4));
}
void Poly(Canvas& c, Args& a) {
  std::vector<Point> corners;
  // RunDrawCommand lets only an odd count through, so the coordinates after the colour pair up;
  // the minimum of 7 makes three corners.
  for (size_t i = 1; i + 1 < a.size(); i += 2) corners.push_back({a.Int(i), a.Int(i + 1)});
  c.FillPolygon(corners, a.Colour(0));
}
// veil C top% bottom% x y x y ...: a see-through polygon.
void Veil(Canvas& c, Args& a) {
  std::vector<Point> corners;
  for (size_t i = 3; i + 1 < a.size(); i += 2) corners.push_back({a.Int(i), a.Int(i + 1)});
  c.FillPolygonCovered(corners, a.Colour(0), a.Fraction(1), a.Fraction(2));
}
void VGradient(Canvas& c, Args& a) {
  c.VerticalGradient(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.RampArg(4));
}
void HGradient(Canvas& c, Args& a) {
  c.HorizontalGradient(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.RampArg(4));
}
// radial cx cy r RAMP [ry]: round, or flattened when ry is given.
void Radial(Canvas& c, Args& a) {
  c.RadialGradient(a.Int(0), a.Int(1), a.Int(2), a.Has(4) ? a.Int(4) : a.Int(2), a.RampArg(3));
}
void Fade(Canvas& c, Args& a) {
  c.VerticalFade(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Colour(4), a.Fraction(5), a.Fraction(6));
}
void HaloCmd(Canvas& c, Args& a) {
  c.Halo(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Colour(4), a.Fraction(5), a.Fraction(6));
}
void RidgeWith(Canvas& c, Args& a, bool peaked) {
  // Without the optional argument, bottom is the canvas height: 240 on the picture, 32 on the
  // icon.
  int bottom = a.Has(5) ? a.Int(5) : c.height();
  DrawRidge(c, {a.Colour(0), a.Int(1), a.Int(2), a.Int(3), a.Seed(4), bottom, peaked});
}
void Ridge(Canvas& c, Args& a) { RidgeWith(c, a, false); }
void Peaks(Canvas& c, Args& a) { RidgeWith(c, a, true); }
void Mountains(Canvas& c, Args& a) {
  int bottom = a.Has(7) ? a.Int(7) : c.height();
  DrawMountains(c, {a.Colour(0), a.Int(2), a.Int(3), a.Int(4), a.Seed(5), bottom, true}, a.Colour(1),
                a.Int(6));
}
void ScatterCmd(Canvas& c, Args& a) {
  Scatter(c, a.Colour(0), AreaAt(a, 1), a.Int(5), a.Int(6), a.Seed(7));
}
void Dots(Canvas& c, Args& a) {
  ScatterDisc(c, a.Colour(0), {a.Int(1), a.Int(2)}, std::max(0, a.Int(3)), a.Int(4), a.Int(5),
              a.Seed(6));
}
void StreaksCmd(Canvas& c, Args& a) {
  Streaks(c, a.Colour(0), AreaAt(a, 1), a.Int(5), a.Int(6), a.Int(7), a.Seed(8));
}
void GridCmd(Canvas& c, Args& a) {
  Grid(c, a.Colour(0), AreaAt(a, 1), {a.Int(5), a.Int(6)}, {a.Int(7), a.Int(8)}, a.Int(9),
       a.Seed(10));
}
// aurora RAMP x0 x1 base amp wavelength seed height
void Aurora(Canvas& c, Args& a) {
  RidgeSpec line{0, a.Int(3), a.Int(4), a.Int(5), a.Seed(6), 0, false};
  DrawAurora(c, line, a.RampArg(0), a.Int(1), a.Int(2), a.Int(7));
}
// kelp STEM LIGHT x base height seed
void Kelp(Canvas& c, Args& a) {
  DrawKelp(c, a.Colour(0), a.Colour(1), a.Int(2), a.Int(3), a.Int(4), a.Seed(5));
}
void Burst(Canvas& c, Args& a) {
  DrawBurst(c, a.Colour(0), a.Colour(1), {a.Int(2), a.Int(3)}, a.Int(4), a.Int(5));
}
void Pine(Canvas& c, Args& a) { DrawPine(c, a.Colour(0), a.Colour(1), a.Int(2), a.Int(3), a.Int(4)); }

// Many of one kind between x0 and x1, drawn back to front (shorter first).
template <typename DrawOne>
void Forest(Args& a, size_t first, DrawOne draw) {
  // first is where the seven shared arguments begin, after the two colours of pines or the three
  // of trees. An upper bound below its lower one is raised to it rather than refused.
  int x0 = a.Int(first), x1 = a.Int(first + 1), base = a.Int(first + 2);
  int hmin = a.Int(first + 3), hmax = std::max(hmin, a.Int(first + 4));
  int count = a.Int(first + 5);
  Random r(a.Seed(first + 6));
  std::vector<std::pair<int, int>> trees;  // height, x
  // Braces draw the height before the x, so a seed repeats the same forest; changing the order or
  // number of draws alters what existing recipes show. A bad argument leaves the list empty.
  for (int i = 0; i < count && a.ok(); ++i)
    trees.push_back({r.Between(hmin, hmax), r.Between(x0, std::max(x0, x1))});
  std::stable_sort(trees.begin(), trees.end());
  // With hmax 40, a tree of height 28 is placed at base + 2 and one of 40 at base. The random
  // number is drawn for pines too, which ignore it.
  for (auto [h, x] : trees) draw(x, base + (hmax - h) / 6, h, r.Next());
}
void Pines(Canvas& c, Args& a) {
  uint8_t crown = a.Colour(0), trunk = a.Colour(1);
  Forest(a, 2, [&](int x, int base, int h, uint64_t) { DrawPine(c, crown, trunk, x, base, h); });
}
void Tree(Canvas& c, Args& a) {
  DrawRoundTree(c, a.Colour(0), a.Colour(1), a.Colour(2), a.Int(3), a.Int(4), a.Int(5), a.Seed(6));
}
void Trees(Canvas& c, Args& a) {
  uint8_t leaf = a.Colour(0), light = a.Colour(1), trunk = a.Colour(2);
  Forest(a, 3, [&](int x, int base, int h, uint64_t s) {
    DrawRoundTree(c, leaf, light, trunk, x, base, h, s);
  });
}
void Skyline(Canvas& c, Args& a) {
  DrawSkyline(c, {a.Colour(0), a.Colour(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Int(6),
                  a.Int(7), a.Seed(8)});
}
void StampCmd(Canvas& c, Args& a) {
  int scale = a.Has(3) ? std::max(1, a.Int(3)) : 1;
  bool flip = a.Has(4) && a.Int(4) != 0;
  c.Stamp(a.SpriteArg(0), a.Int(1), a.Int(2), scale, flip);
}
// tile SPRITE x y count dx dy [scale]: a row of the same sprite.
void Tile(Canvas& c, Args& a) {
  const Sprite& s = a.SpriteArg(0);
  int scale = a.Has(6) ? std::max(1, a.Int(6)) : 1;
  // Steps are not multiplied by scale: x 10 with dx 12 gives 10, 22, 34. Testing ok ends the loop
  // once an argument has failed, instead of running through the whole count.
  for (int i = 0; i < a.Int(3) && a.ok(); ++i)
    c.Stamp(s, a.Int(1) + i * a.Int(4), a.Int(2) + i * a.Int(5), scale, false);
}
void Stamps(Canvas& c, Args& a) {
  const Sprite& s = a.SpriteArg(0);
  Area area = AreaAt(a, 1);
  int count = a.Int(5), scale = a.Has(7) ? std::max(1, a.Int(7)) : 1;
  Random r(a.Seed(6));
  std::vector<std::pair<int, int>> at;  // y, x: lower ones drawn last, in front
  for (int i = 0; i < count && a.ok(); ++i)
    at.push_back({area.y + r.Between(0, std::max(0, area.h - 1)), area.x + r.Between(0, std::max(0, area.w - 1))});
  std::stable_sort(at.begin(), at.end());
  // Mirroring follows from the position and costs no random draw: x 10 and y 13 sum to 23 and are
  // flipped, a sum of 24 is not.
  for (auto [y, x] : at) c.Stamp(s, x, y, scale, (x + y) % 2 == 1);
}

// min_args must cover what a handler reads without asking Has: grid reads up to index 10 and so
// needs 11. The limit of 99 allows poly 49 corners and veil 48.
const CommandSpec kCommands[] = {
    {"fill", 1, 1, Fill},           {"rect", 5, 5, Rect},
    {"disc", 4, 4, Disc},           {"ellipse", 5, 5, Ellipse},
    {"crescent", 6, 6, Crescent},   {"line", 5, 5, Line},           {"poly", 7, 99, Poly},
    {"veil", 9, 99, Veil},
    {"vgradient", 5, 5, VGradient}, {"hgradient", 5, 5, HGradient},
    {"radial", 4, 5, Radial},       {"fade", 7, 7, Fade},
    {"halo", 7, 7, HaloCmd},        {"ridge", 5, 6, Ridge},
    {"peaks", 5, 6, Peaks},         {"mountains", 7, 8, Mountains},         {"scatter", 8, 8, ScatterCmd},
    {"dots", 7, 7, Dots},
    {"streaks", 9, 9, StreaksCmd},  {"grid", 11, 11, GridCmd},
    {"pine", 5, 5, Pine},           {"burst", 6, 6, Burst},
    {"aurora", 8, 8, Aurora},       {"kelp", 6, 6, Kelp},           {"pines", 9, 9, Pines},
    {"tree", 7, 7, Tree},           {"trees", 10, 10, Trees},
    {"skyline", 9, 9, Skyline},     {"stamp", 3, 5, StampCmd},
    {"stamps", 7, 8, Stamps},       {"tile", 6, 7, Tile},
};

}  // namespace

bool ResolveColour(const RecipeNames& names, const std::string& ref, uint8_t* index) {
  // Tested before the declared names, so a colour declared as "none" cannot be reached by name.
  // *index is written only on success.
  if (ref == "none") return *index = kClear, true;
  auto it = names.colours.find(ref);
  if (it == names.colours.end()) return false;
  *index = it->second;
  return true;
}

// When no row matches, *known stays false and *error is untouched, which leaves the caller to word
// the message. tokens must hold at least the command word.
bool RunDrawCommand(Canvas& canvas, const RecipeNames& names,
                    const std::vector<std::string>& tokens, bool* known, std::string* error) {
  *known = false;
  for (const CommandSpec& spec : kCommands) {
    if (tokens[0] != spec.name) continue;
    *known = true;
    size_t n = tokens.size() - 1;
    // poly takes 1 + 2k arguments and veil 3 + 2k, so an even count leaves a coordinate without
    // its partner.
    bool odd_poly = (tokens[0] == "poly" || tokens[0] == "veil") && n % 2 == 0;
    if (n < spec.min_args || n > spec.max_args || odd_poly) {
      *error = tokens[0] + " takes " + std::to_string(spec.min_args) +
               (spec.max_args != spec.min_args ? " or more" : "") + " arguments" +
               (tokens[0] == "poly" ? " (a colour, then x y pairs)" : "");
      return false;
    }
    Args args(tokens, names);
    spec.run(canvas, args);
    if (!args.ok()) *error = args.error();
    return args.ok();
  }
  return false;
}

}  // namespace pictures
