#include "tools/import/track_name.h"

#include <cctype>
#include <sstream>

#include "engine/song_format.h"

namespace {

bool Number(std::istringstream& in, int most, int& value) {
  std::string word;
  if (!(in >> word) || word.empty() || word.size() > 5) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  value = std::stoi(word);
  return value <= most;
}

}  // namespace

TrackNameOptions ReadTrackName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::istringstream in(lower);
  TrackNameOptions o;
  for (std::string word; in >> word;) {
    bool ok = true;
    if (word == "track") ok = Number(in, 15, o.track);
    else if (word == "wave") ok = Number(in, 99, o.wave);
    else if (word == "key") ok = Number(in, 254, o.key);
    else if (word == "tune") ok = Number(in, 65535, o.tune);
    else if (word == "pizzicato") {
      // The count is optional: a bare "pizzicato" is 1, as in song text.
      const std::streampos at = in.tellg();
      if (!Number(in, 255, o.pizzicato)) {
        in.clear();
        in.seekg(at);
        o.pizzicato = 1;
      }
    } else if (word == "drum") {
      std::string drum;
      ok = bool(in >> drum) && (o.drum = DrumNameIndex(drum)) >= 0;
    } else {
      ok = false;
    }
    if (!ok) return {};
  }
  o.present = (o.wave >= 0) != (o.drum >= 0);
  if (o.present && o.track >= 0 && (o.track >= kMelodyTrackCount) != (o.drum >= 0)) o.track = -1;
  return o.present ? o : TrackNameOptions{};
}

std::string TrackNameFor(int track, int instrument, int pizzicato, int tune, int key) {
  std::string name = "track " + std::to_string(track);
  if (track >= kMelodyTrackCount) {
    std::string drum = instrument < kDrumNameCount ? DrumNameTable[instrument] : "per01";
    for (char& c : drum) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name + " drum " + drum + " key " + std::to_string(key);
  }
  name += " wave " + std::to_string(instrument);
  if (pizzicato != 0) name += " pizzicato " + std::to_string(pizzicato);
  if (tune != 1000) name += " tune " + std::to_string(tune);
  return name;
}
