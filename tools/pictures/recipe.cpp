/*
 * Turns a recipe's text into an indexed picture and a 32 × 32 icon. LoadRecipe reads the file, and
 * RunRecipe gives the text to a fresh Runner, whose Run handles it line by line and whose Finish
 * then checks the palette and builds the results. Names, palette and canvases gather in the Runner
 * as lines are read, so a name has to be declared above the line that uses it. The first failure
 * ends the run, and its reason travels back through error_.
 */
#include "tools/pictures/recipe.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "tools/pictures/recipe_draw.h"

namespace pictures {
namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;
constexpr int kIconSize = 32;

// A '#' followed by a blank or the line's end starts a comment; "#a0b0c0"
// is a colour.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string t; in >> t;) {
    if (t[0] == '#' && t.size() == 1) break;
    out.push_back(t);
  }
  return out;
}

bool ParseHex(const std::string& t, Rgb* c) {
  if (t.size() != 7 || t[0] != '#') return false;
  // stoul would accept a sign or stop early at a bad character, so the digits are checked first.
  // Six of them make at most 24 bits, and *c is left alone on failure.
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  unsigned v = unsigned(std::stoul(t.substr(1), nullptr, 16));
  *c = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  return true;
}

Rgb Mix(Rgb a, Rgb b, double t) {
  auto ch = [t](uint8_t x, uint8_t y) { return uint8_t(x + (y - x) * t + (y >= x ? 0.5 : -0.5)); };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

// Holds the state of one run. A shared recipe runs in the same Runner as the recipe that names it,
// so its names, palette and drawn picture are there for the outer recipe to go on with; depth and
// palette then cannot be declared again.
class Runner {
 public:
  Runner(std::string name, std::string content_dir)
      : name_(std::move(name)), content_dir_(std::move(content_dir)) {}

  bool Run(const std::string& text, bool shared);
  bool Finish(Recipe* recipe);
  const std::string& error() const { return error_; }

 private:
  bool Statement(const std::vector<std::string>& t);
  bool Declare(const std::vector<std::string>& t, bool* handled);
  bool AddColour(const std::string& name, Rgb c);
  bool Ramp(const std::vector<std::string>& t);
  bool SpriteLine(const std::vector<std::string>& t);
  bool SharePicture(const std::string& edition);
  bool Fail(const std::string& why) { return error_ = why, false; }
  Canvas& Target();

  std::string name_, content_dir_, error_;
  RecipeNames names_;
  std::vector<Rgb> palette_;
  int depth_ = 0, palette_size_ = 0;
  std::optional<Rgb> spare_;
  std::unique_ptr<Canvas> picture_;
  Canvas icon_{kIconSize, kIconSize, kClear};
  bool in_icon_ = false, skip_icon_ = false, started_ = false;
  std::string sprite_;  // name of the sprite being read, or empty
  std::map<char, uint8_t> keys_;
};

Canvas& Runner::Target() {
  if (in_icon_) return icon_;
  if (!picture_) picture_ = std::make_unique<Canvas>(kPictureWidth, kPictureHeight, 0);
  return *picture_;
}

bool Runner::Run(const std::string& text, bool shared) {
  skip_icon_ = shared;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::vector<std::string> t = Tokens(line);
    // While a sprite is open its lines bypass Statement, so art is not taken for commands, and
    // "end" closes the sprite before an icon block around it.
    bool ok = sprite_.empty() ? (t.empty() || Statement(t)) : SpriteLine(t);
    if (!ok) return Fail(name_ + ":" + std::to_string(number) + ": " + error_);
    started_ = started_ || !t.empty();
  }
  if (!sprite_.empty() || in_icon_) return Fail(name_ + ": a sprite or icon block lacks its end");
  skip_icon_ = false;
  return true;
}

bool Runner::Statement(const std::vector<std::string>& t) {
  if (t[0] == "share-picture") {
    if (started_ || t.size() != 2) return Fail("share-picture EDITION must come first, alone");
    return SharePicture(t[1]);
  }
  if (t[0] == "icon") {
    if (in_icon_ || t.size() != 1) return Fail("icon takes no arguments and does not nest");
    return in_icon_ = true;
  }
  if (t[0] == "end") {
    if (!in_icon_) return Fail("end without a block");
    in_icon_ = false;
    return true;
  }
  // Tested after icon and end, so a skipped block still finds its end, and before Declare, so
  // declarations inside it are dropped along with the drawing.
  if (in_icon_ && skip_icon_) return true;
  bool handled = false;
  bool declared = Declare(t, &handled);
  if (handled) return declared;
  bool known = false;
  if (RunDrawCommand(Target(), names_, t, &known, &error_)) return true;
  return known ? false : Fail("unknown command '" + t[0] + "'");
}

bool Runner::Declare(const std::vector<std::string>& t, bool* handled) {
  *handled = true;
  Rgb c{};
  if (t[0] == "depth" && t.size() == 2 && (t[1] == "4" || t[1] == "8")) {
    if (depth_ != 0) return Fail("depth declared twice");
    return depth_ = t[1][0] - '0', true;
  }
  if (t[0] == "palette" && t.size() == 2) {
    // Text without a leading number reads as 0 and fails the range check. Depth 4 allows up to 16
    // entries, depth 8 up to 256.
    long n = std::strtol(t[1].c_str(), nullptr, 10);
    if (depth_ == 0 || palette_size_ != 0 || n < 1 || n > (1 << depth_))
      return Fail("palette N comes once, after depth, with 1 <= N <= 2^depth");
    return palette_size_ = int(n), true;
  }
  if (t[0] == "colour" && t.size() == 3 && ParseHex(t[2], &c)) return AddColour(t[1], c);
  // Remembered here and applied in Finish, so its place among the colours does not matter; a later
  // spare line replaces an earlier one.
  if (t[0] == "spare" && t.size() == 2 && ParseHex(t[1], &c)) return spare_ = c, true;
  if (t[0] == "ramp") return Ramp(t);
  if (t[0] == "sprite" && t.size() == 2) {
    sprite_ = t[1];
    // Declaring a name again starts its art afresh, and keys do not carry over from the sprite
    // before.
    names_.sprites[sprite_] = {};
    keys_.clear();
    return true;
  }
  if (t[0] == "depth" || t[0] == "palette" || t[0] == "colour" || t[0] == "spare")
    return Fail("malformed " + t[0] + " line");
  *handled = false;
  return true;
}

bool Runner::AddColour(const std::string& name, Rgb c) {
  if (palette_size_ == 0) return Fail("declare depth and palette before colours");
  if (names_.colours.count(name)) return Fail("colour '" + name + "' declared twice");
  if (int(palette_.size()) >= palette_size_)
    return Fail("more colours than the palette's " + std::to_string(palette_size_) + " entries");
  names_.colours[name] = uint8_t(palette_.size());
  palette_.push_back(c);
  return true;
}

// ramp NAME N #stop #stop ...: N entries spread evenly along the stops.
bool Runner::Ramp(const std::vector<std::string>& t) {
  std::vector<Rgb> stops(t.size() > 3 ? t.size() - 3 : 0);
  for (size_t i = 0; i < stops.size(); ++i)
    if (!ParseHex(t[i + 3], &stops[i])) return Fail("ramp stop '" + t[i + 3] + "' is not #rrggbb");
  int n = t.size() > 2 ? std::atoi(t[2].c_str()) : 0;
  if (stops.size() < 2 || n < 2) return Fail("ramp NAME N #rrggbb #rrggbb ... needs N >= 2 and two stops");
  pictures::Ramp indices;
  for (int i = 0; i < n; ++i) {
    // With 5 entries and 3 stops, pos runs 0, 0.5, 1, 1.5, 2. The last would start at stop 2 with
    // nothing to mix towards, so s is held at 1 and the fraction becomes 1.
    double pos = double(i) / (n - 1) * double(stops.size() - 1);
    size_t s = std::min(size_t(pos), stops.size() - 2);
    // Each entry is also a colour of its own, NAME.0 and so on, so a ramp name used twice fails at
    // its first entry.
    if (!AddColour(t[1] + "." + std::to_string(i), Mix(stops[s], stops[s + 1], pos - double(s))))
      return false;
    indices.push_back(uint8_t(palette_.size() - 1));
  }
  names_.ramps[t[1]] = indices;
  return true;
}

// Inside "sprite NAME": "key X COLOUR" lines, then rows of art, then "end".
bool Runner::SpriteLine(const std::vector<std::string>& t) {
  if (!t.empty() && t[0] == "key") {
    uint8_t index = 0;
    if (t.size() != 3 || t[1].size() != 1 || t[1] == "." || !ResolveColour(names_, t[2], &index))
      return Fail("key X COLOUR needs one character (not '.') and a known colour");
    // Rows store the index, not the character, so giving a key again affects later rows only.
    keys_[t[1][0]] = index;
    return true;
  }
  Sprite& s = names_.sprites[sprite_];
  if (!t.empty() && t[0] == "end") {
    sprite_.clear();
    return s.height > 0 ? true : Fail("sprite has no rows");
  }
  if (t.size() != 1) return t.empty() ? true : Fail("a sprite row has no blanks inside");
  const std::string& row = t[0];
  if (s.height > 0 && int(row.size()) != s.width) return Fail("sprite rows differ in length");
  s.width = int(row.size());
  for (char ch : row) {
    if (ch != '.' && !keys_.count(ch)) return Fail(std::string("sprite character '") + ch + "' has no key");
    s.pixels.push_back(ch == '.' ? kClear : keys_[ch]);
  }
  ++s.height;
  return true;
}

bool Runner::SharePicture(const std::string& edition) {
  std::ifstream in(content_dir_ + "/" + edition + ".txt");
  if (!in) return Fail("cannot read the recipe of " + edition);
  std::stringstream text;
  text << in.rdbuf();
  std::string outer = name_;
  name_ = edition;
  started_ = true;  // a shared recipe may not share in turn
  // The shared name labels errors while its text runs; the outer name has to be back before the
  // outer Run adds its own prefix.
  bool ok = Run(text.str(), true);
  name_ = outer;
  return ok;
}

bool Runner::Finish(Recipe* recipe) {
  if (depth_ == 0 || palette_size_ == 0) return Fail(name_ + ": depth and palette are missing");
  while (spare_ && int(palette_.size()) < palette_size_) palette_.push_back(*spare_);
  // Spare entries go after the declared ones, so indices already drawn keep their colours. With
  // palette 16, 13 colours and a spare line, three entries are added; without the spare line this
  // fails.
  if (int(palette_.size()) != palette_size_)
    return Fail(name_ + ": palette has " + std::to_string(palette_.size()) + " of " +
                std::to_string(palette_size_) + " entries (add colours or a spare line)");
  // Run refuses a text that leaves an icon block open, so Target gives the picture here, creating
  // it if nothing was drawn.
  Canvas& picture = Target();
  recipe->picture = {kPictureWidth, kPictureHeight, depth_, palette_, picture.pixels()};
  // The icon takes the colours it uses from the picture's palette, black first.
  IndexedImage& icon = recipe->icon;
  icon = {kIconSize, kIconSize, 4, {{0, 0, 0}}, {}};
  // Matching is by colour value, not by index: if entries 3 and 9 are the same red, both become
  // one icon entry, and black falls on entry 0.
  std::map<uint8_t, uint8_t> to_icon;
  for (uint8_t v : icon_.pixels()) {
    if (v != kClear && !to_icon.count(v)) {
      size_t at = 0;
      while (at < icon.palette.size() && !(icon.palette[at] == palette_[v])) ++at;
      if (at == icon.palette.size()) icon.palette.push_back(palette_[v]);
      to_icon[v] = uint8_t(at);
    }
    icon.pixels.push_back(v == kClear ? kClear : to_icon[v]);
  }
  // Counted after the loop so the message can give the full number. The picture is already stored
  // by then, so *recipe is complete only when this returns true.
  if (icon.palette.size() > 16)
    return Fail(name_ + ": the icon uses " + std::to_string(icon.palette.size()) +
                " colours with black; at most 16");
  return true;
}

}  // namespace

bool RunRecipe(const std::string& text, const std::string& name, const std::string& content_dir,
               Recipe* recipe, std::string* error) {
  Runner runner(name, content_dir);
  if (runner.Run(text, false) && runner.Finish(recipe)) return true;
  *error = runner.error();
  return false;
}

bool LoadRecipe(const std::string& content_dir, const std::string& edition, Recipe* recipe,
                std::string* error) {
  std::ifstream in(content_dir + "/" + edition + ".txt");
  if (!in) return *error = "cannot read " + content_dir + "/" + edition + ".txt", false;
  std::stringstream text;
  text << in.rdbuf();
  return RunRecipe(text.str(), edition, content_dir, recipe, error);
}

}  // namespace pictures
