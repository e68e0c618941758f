#pragma once
// Device-independent bitmaps: reading a stored bitmap into a surface at its
// stored size. Accepts the bytes with or without the 14-byte file header,
// an info header of 40 bytes or more, no compression, 1, 4 or 8 bits per
// pixel with a palette of up to 2^depth entries (fewer when the header says
// so; an index past the palette's end reads as black), or 24 bits per pixel;
// rows bottom-up (positive height) or top-down (negative), each padded to
// four bytes. Anything else, or bytes too short for what the headers
// promise, is refused. Thread contract: any thread.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/graphics/drawing.h"

// The picture, or null with the reason in *error (when given).
[[nodiscard]] std::unique_ptr<Surface> LoadDib(std::span<const uint8_t> bytes, std::string* error = nullptr);
