#pragma once
// The drawing commands of a recipe, each one line: a name and its
// arguments. Colours are palette names ("sky.3", "moon"); ramps are ramp
// names, ranges of one ("sky.2-6", backwards when the first is larger) or
// comma lists of colours and ramps ("dusk,sea.0-3").
// Thread contract: plain functions; any thread.
#include <map>
#include <string>
#include <vector>

#include "tools/pictures/canvas.h"

namespace pictures {

// The names a recipe has declared so far.
struct RecipeNames {
  std::map<std::string, uint8_t> colours;  // "moon", "sky.3" -> palette index
  std::map<std::string, Ramp> ramps;       // "sky" -> its indices in order
  std::map<std::string, Sprite> sprites;
};

// Palette index of a colour name, or kClear for "none"; false if unknown.
bool ResolveColour(const RecipeNames& names, const std::string& ref, uint8_t* index);

// Runs one drawing command. Returns false with a message when the command
// or an argument is unknown or malformed; `known` tells whether the name
// is a drawing command at all.
bool RunDrawCommand(Canvas& canvas, const RecipeNames& names,
                    const std::vector<std::string>& tokens, bool* known, std::string* error);

}  // namespace pictures
