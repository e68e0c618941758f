// song_levels: the level figures of every song of every edition (or of the
// editions named), one line a song:
//   song_levels [--tracks] [--song NAME]... [EDITION...]
// lead (dB, A-weighted, track 0 over the rest in the tune's first 8 bars),
// loudness after a 150 Hz high-pass and A-weighted (dBFS, first pass), peak,
// and whether the tune lies above the bass (the lowest other melody track in
// the same bars): LOW when the tune's lowest note is not a whole tone above
// the bass's mean key, as the song check asks. --tracks adds the share of the
// mix's energy under 100 Hz and each track's level and share of energy above
// 5 kHz. A song with the same bytes, drums and output format as one printed
// before is printed again from memory.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/engine.h"
#include "engine/song_format.h"
#include "platform/audio/audio_output.h"
#include "platform/system/resources.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"
#include "tools/levels/song_levels.h"

namespace {

std::string Bytes(const ResourceTable& t, const std::string& name, const char* type) {
  for (size_t i = 0; i < t.count; ++i)
    if (t.entries[i].name == name && t.entries[i].type == std::string_view(type))
      return std::string(reinterpret_cast<const char*>(t.entries[i].bytes), t.entries[i].size);
  return {};
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

// The lowest-sounding other melody track in the lead window, or -1.
int BassTrack(const SongLevels& l) {
  int bass = -1;
  for (int t = 1; t < 8; ++t)
    if (l.mean_key[t] >= 0 && (bass < 0 || l.mean_key[t] < l.mean_key[bass])) bass = t;
  return bass;
}

}  // namespace

int main(int argc, char** argv) {
  bool tracks = false;
  std::vector<std::string> wanted, songs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--tracks")
      tracks = true;
    else if (a == "--song" && i + 1 < argc)
      songs.push_back(argv[++i]);
    else
      wanted.push_back(a);
  }
  std::map<std::string, SongLevels> heard;
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  for (const EditionProfile* edition : AllEditionProfiles()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), edition->edition_name) == wanted.end()) continue;
    const auto& rows = edition->catalogue->Rows();
    const auto asked = [&](const SongCatalogueEntry& row) {
      return songs.empty() || std::find(songs.begin(), songs.end(), row.resource_name) != songs.end();
    };
    // An edition without any of the songs asked for says nothing, rather than a spread of no songs.
    if (std::none_of(rows.begin(), rows.end(), asked)) continue;
    SelectEdition(*edition);
    const ResourceTable table = EditionResources(edition->edition_name);
    UseResourceTable(table);
    std::string kit = edition->output_format_44k ? "44k" : "22k";
    for (const char* drum : DrumNameTable) kit += Bytes(table, Upper(drum), "WAVE");
    std::printf("%s\n%-9s %6s %7s %7s %6s %6s  %s\n", edition->edition_name, "song", "lead", "hp150", "A", "peak",
                "<100Hz", "tune/bass keys");
    double lo_hp = 1e9, hi_hp = -1e9, lo_a = 1e9, hi_a = -1e9, worst_lead = 1e9;
    for (const SongCatalogueEntry& row : rows) {
      if (!asked(row)) continue;
      const std::string key = kit + Bytes(table, row.resource_name, "ZVO");
      auto it = heard.find(key);
      if (it == heard.end()) it = heard.emplace(key, MeasureSong(row.resource_name, tracks)).first;
      const SongLevels& l = it->second;
      if (!l.ok) {
        std::printf("%-9s did not play\n", row.resource_name);
        continue;
      }
      const int bass = BassTrack(l);
      std::printf("%-9s %+6.1f %7.1f %7.1f %6.1f %5.0f%%  %d-%d (%.0f) over t%d %d-%d (%.0f)%s\n", row.resource_name, l.lead_db,
                  l.loudness_hp150_db, l.loudness_a_db, l.peak_db, 100 * l.below_100_share, l.lowest_key[0],
                  l.highest_key[0], l.mean_key[0], bass, bass >= 0 ? l.lowest_key[bass] : -1,
                  bass >= 0 ? l.highest_key[bass] : -1, bass >= 0 ? l.mean_key[bass] : -1.0,
                  bass >= 0 && l.lowest_key[0] < l.mean_key[bass] + 2 ? "  LOW" : "");
      if (tracks) {
        std::printf("          ");
        for (int t = 0; t < kLevelTracks; ++t)
          if (l.track_db[t] > -150) std::printf(" t%d %.0f/%.0f%%", t, l.track_db[t], 100 * l.above_5k_share[t]);
        std::printf("\n");
      }
      lo_hp = std::min(lo_hp, l.loudness_hp150_db);
      hi_hp = std::max(hi_hp, l.loudness_hp150_db);
      lo_a = std::min(lo_a, l.loudness_a_db);
      hi_a = std::max(hi_a, l.loudness_a_db);
      worst_lead = std::min(worst_lead, l.lead_db);
    }
    std::printf("spread: hp150 %.1f (%.1f to %.1f), A %.1f (%.1f to %.1f), lowest lead %+.1f\n\n", hi_hp - lo_hp, lo_hp,
                hi_hp, hi_a - lo_a, lo_a, hi_a, worst_lead);
    CloseSoundDevice();
    ResetEngine();
  }
  return 0;
}
