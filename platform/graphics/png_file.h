#pragma once
// PNG files of RGB pixels, for people to look at what a window shows.
// Written uncompressed (stored deflate blocks): a 320 x 240 picture is about 230 KB.
// Thread contract: plain functions over their arguments; any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/drawing.h"

// The PNG bytes of width x height pixels (rows top first, 0x00RRGGBB), 8-bit RGB.
std::vector<uint8_t> EncodePng(const std::vector<Colour>& pixels, int32_t width, int32_t height);
// Writes them to `path`; false when the file cannot be written.
[[nodiscard]] bool WritePngFile(const std::string& path, const std::vector<Colour>& pixels, int32_t width,
                                int32_t height);
