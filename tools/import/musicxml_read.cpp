// MusicXML scores, plain and compressed (.mxl), read into a Score.
#include "tools/import/score.h"

bool ReadMusicXmlScore(std::span<const uint8_t>, bool, Score&, ImportError& error) {
  error.message = "MusicXML scores cannot be read yet";
  return false;
}
