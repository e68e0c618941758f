// Fuzz target: any bytes as a stored bitmap. The reader either refuses them
// with a reason or returns a picture of the size the headers give, having
// read nothing outside the bytes (AddressSanitizer watches).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/graphics/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::unique_ptr<Surface> picture = LoadDib(std::span<const uint8_t>(data, size), &error);
  if (!picture && error.empty()) std::abort();   // a refusal always says why
  if (picture && CopyPixels(*picture).size() != size_t(picture->width) * size_t(picture->height)) std::abort();
  return 0;
}
