#pragma once
// Picture recipes: one readable text file per edition that says which
// palette the picture has and how to draw it, step by step, plus the icon.
// The language is described in docs/pictures.md; in short:
//   depth 4 | 8            palette N           colour NAME #rrggbb
//   ramp NAME N #rgb1 #rgb2 ...   (N entries NAME.0 .. NAME.N-1)
//   spare #rrggbb          fills the palette entries no name asks for
//   share-picture EDITION  the picture of another recipe (first line)
//   sprite NAME / key X COLOUR / rows of text art / end
//   drawing commands (rect, disc, vgradient, ridge, pines, stamp, ...)
//   icon / drawing commands on a clear 32 × 32 canvas / end
// Thread contract: plain functions; any thread.
#include <string>

#include "tools/pictures/bitmap_file.h"

namespace pictures {

struct Recipe {
  IndexedImage picture;  // 320 × 240 at the recipe's depth and palette
  IndexedImage icon;     // 32 × 32, 4-bit, entry 0 black, kClear transparent
};

// Draws the recipe `text`; `name` labels error messages, and share-picture
// looks for other recipes in content_dir. Returns false with
// "name:line: why" in *error when the recipe is wrong.
bool RunRecipe(const std::string& text, const std::string& name, const std::string& content_dir,
               Recipe* recipe, std::string* error);

// Reads content_dir/<edition>.txt and runs it.
bool LoadRecipe(const std::string& content_dir, const std::string& edition, Recipe* recipe,
                std::string* error);

}  // namespace pictures
