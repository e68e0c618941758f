// The MusicXML reader of a build without pugixml and libzip (the Windows
// cross-build): it says so, and reads nothing.
#include "tools/import/score.h"

bool ReadMusicXmlScore(std::span<const uint8_t>, bool, Score&, ImportError& error) {
  error.message = "MusicXML import is not in this build";
  return false;
}
