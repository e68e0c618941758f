// make_placeholder --edition EDITION --bmp OUT.bmp --ico OUT.ico
//
// A plain stand-in for an edition's picture and icon while no picture
// generator is built: a 320×240 4-bit uncompressed bitmap of soft horizontal
// bands and a 32×32 16-colour icon. The band colours shift with the edition
// name so editions stay told apart.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void U16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void U32(Bytes& b, uint32_t v) { U16(b, v & 0xFFFF); U16(b, v >> 16); }

// 16 BGR0 entries: a blue-to-green ramp turned by the edition's hash.
Bytes Palette(uint32_t hash) {
  Bytes p;
  for (int i = 0; i < 16; ++i) {
    const int r = 40 + (i * 9 + int(hash % 60)) % 200;
    const int g = 60 + i * 10;
    const int b = 200 - i * 8;
    p.insert(p.end(), {uint8_t(b), uint8_t(g), uint8_t(r), 0});
  }
  return p;
}

// BITMAPINFOHEADER for a 4-bit image; `height` as stored (icons store twice theirs).
void InfoHeader(Bytes& b, int width, int height, uint32_t image_bytes) {
  U32(b, 40); U32(b, uint32_t(width)); U32(b, uint32_t(height));
  U16(b, 1); U16(b, 4); U32(b, 0); U32(b, image_bytes);
  U32(b, 2835); U32(b, 2835); U32(b, 16); U32(b, 0);
}

// 4-bit rows, bottom-up, each padded to 4 bytes; colour index by row band.
Bytes Pixels(int width, int height) {
  const int stride = ((width * 4 + 31) / 32) * 4;
  Bytes px(size_t(stride) * height, 0);
  for (int y = 0; y < height; ++y) {
    const int band = 15 - (height - 1 - y) * 16 / height;  // top row is the lightest band
    for (int x = 0; x < width; x += 2)
      px[size_t(y) * stride + x / 2] = uint8_t(band << 4 | band);
  }
  return px;
}

Bytes Bitmap(uint32_t hash) {
  const Bytes px = Pixels(320, 240);
  Bytes b = {'B', 'M'};
  U32(b, uint32_t(14 + 40 + 64 + px.size()));
  U32(b, 0);
  U32(b, 14 + 40 + 64);
  InfoHeader(b, 320, 240, uint32_t(px.size()));
  const Bytes pal = Palette(hash);
  b.insert(b.end(), pal.begin(), pal.end());
  b.insert(b.end(), px.begin(), px.end());
  return b;
}

Bytes Icon(uint32_t hash) {
  const Bytes px = Pixels(32, 32);
  const Bytes mask(32 * 4, 0);  // every pixel opaque
  const uint32_t image = uint32_t(40 + 64 + px.size() + mask.size());
  Bytes b;
  U16(b, 0); U16(b, 1); U16(b, 1);                 // ICONDIR: one icon
  b.insert(b.end(), {32, 32, 16, 0});              // width, height, colours, reserved
  U16(b, 1); U16(b, 4); U32(b, image); U32(b, 22);  // planes, bits, size, offset
  InfoHeader(b, 32, 64, uint32_t(px.size() + mask.size()));
  const Bytes pal = Palette(hash);
  b.insert(b.end(), pal.begin(), pal.end());
  b.insert(b.end(), px.begin(), px.end());
  b.insert(b.end(), mask.begin(), mask.end());
  return b;
}

bool Write(const char* path, const Bytes& b) {
  FILE* f = std::fopen(path, "wb");
  const bool ok = f && std::fwrite(b.data(), 1, b.size(), f) == b.size();
  if (f && std::fclose(f) != 0) return false;
  if (!ok) std::fprintf(stderr, "make_placeholder: cannot write %s\n", path);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const char *edition = nullptr, *bmp = nullptr, *ico = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--edition")) edition = argv[i + 1];
    else if (!std::strcmp(argv[i], "--bmp")) bmp = argv[i + 1];
    else if (!std::strcmp(argv[i], "--ico")) ico = argv[i + 1];
  }
  if (!edition || !bmp || !ico || argc != 7) {
    std::fprintf(stderr, "usage: make_placeholder --edition EDITION --bmp OUT.bmp --ico OUT.ico\n");
    return 2;
  }
  auto hash_of = [](const char* text) {
    uint32_t hash = 2166136261u;
    for (const char* c = text; *c; ++c) hash = (hash ^ uint8_t(*c)) * 16777619u;
    return hash;
  };
  // The two 2004 editions share one picture; every edition has its own icon.
  const char* picture_of = std::strcmp(edition, "2004-12-07") == 0 ? "2004-12-14" : edition;
  return Write(bmp, Bitmap(hash_of(picture_of))) && Write(ico, Icon(hash_of(edition))) ? 0 : 1;
}
