// The melody check: for each song with a reference tune in content/songs
// (<name>.melody, the first phrases written from the score the song names),
// the song's track 0, as every edition ships it, starts with exactly those
// notes: the same keys, at the same steps, held as long (a detached lead may
// let a note go one step early, but never a one-step note). It catches a tune
// broken by a later edit; a wrong transcription it cannot catch.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/song_format.h"
#include "platform/system/resources.h"

namespace {

// One note of a tune: where it starts, its key and how long it sounds, in steps.
struct TuneNote {
  int32_t step = 0;
  int key = 0;
  int length = 0;
  int sounds = 0;   // steps a staccato note sounds ("c4:4/2"); 0 when not given
  bool operator==(const TuneNote&) const = default;
};

// The lead plays the written note: same step and key, held as written or,
// detached, one step less (a one-step note stays whole); a note the file
// marks staccato sounds exactly as long as it says.
bool Plays(const TuneNote& written, const TuneNote& played) {
  if (played.step != written.step || played.key != written.key) return false;
  if (written.sounds) return played.length == written.sounds;
  return played.length == written.length || (written.length > 1 && played.length == written.length - 1);
}

std::string Describe(const TuneNote& n) {
  static const char* const kNames[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  return std::string(kNames[n.key % 12]) + std::to_string(n.key / 12) + ":" + std::to_string(n.length) +
         " at step " + std::to_string(n.step);
}

// Reads a reference tune: note names as the song text writes them (a3, f#4,
// bb3) with their length in steps after ':' and, for a staccato note, the
// steps it sounds after '/', 'r:<n>' for a rest, '|' between bars and ';'
// comments. Returns false with `error` set on anything else.
bool ParseTune(const std::string& text, std::vector<TuneNote>& tune, std::string& error) {
  static const int kPitch[] = {9, 11, 0, 2, 4, 5, 7};   // a b c d e f g
  std::istringstream lines(text);
  std::string line;
  int32_t step = 0;
  while (std::getline(lines, line)) {
    line = line.substr(0, line.find(';'));
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
      if (w == "|") continue;
      const size_t colon = w.find(':');
      const char* digits = colon == std::string::npos ? "" : w.c_str() + colon + 1;
      char* end = nullptr;
      const long length = std::strtol(digits, &end, 10);
      long sounds = 0;
      if (end != digits && *end == '/') {
        const char* from = end + 1;
        sounds = std::strtol(from, &end, 10);
        if (end == from || sounds <= 0 || sounds > length) {
          error = "'" + w + "' sounds for no steps or longer than its length";
          return false;
        }
      }
      if (colon == std::string::npos || end == digits || *end != '\0' || length <= 0) {
        error = "'" + w + "' has no length in steps";
        return false;
      }
      const std::string name = w.substr(0, colon);
      if (name == "r") {
        step += int32_t(length);
        continue;
      }
      if (name.empty() || name[0] < 'a' || name[0] > 'g') {
        error = "'" + w + "' is not a note";
        return false;
      }
      int key = kPitch[name[0] - 'a'];
      size_t i = 1;
      for (; i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
        if (name[i] == '#' || name[i] == '+') key += 1;
        else if (name[i] == 'b' || name[i] == '-') key -= 1;
        else {
          error = "'" + w + "' has a stray '" + name[i] + "'";
          return false;
        }
      }
      if (i + 1 != name.size()) {
        error = "'" + w + "' needs one octave digit";
        return false;
      }
      key += 12 * (name[i] - '0');
      if (key < 0 || key > 95) {
        error = "'" + w + "' is outside the melody keys c0 to b7";
        return false;
      }
      tune.push_back({step, key, int(length), int(sounds)});
      step += int32_t(length);
    }
  }
  if (tune.empty()) error = "no notes";
  return !tune.empty();
}

// The first `count` notes track 0 plays (control events carry no key).
std::vector<TuneNote> LeadNotes(const SongImage& image, size_t count) {
  std::vector<TuneNote> notes;
  for (size_t i = 0; i < image.tracks[0].note_count && notes.size() < count; ++i) {
    const uint8_t key = ImageKey(image, 0, i);
    if (key == kNone) continue;
    notes.push_back({ImagePosition(image, 0, i), key, ImageDuration(image, 0, i)});
  }
  return notes;
}

// Where the lead departs from the tune, or "" when it plays it.
std::string Compare(const std::vector<TuneNote>& tune, const std::vector<TuneNote>& lead) {
  for (size_t i = 0; i < tune.size(); ++i) {
    if (i >= lead.size()) return "the lead stops after " + std::to_string(i) + " notes";
    if (!Plays(tune[i], lead[i]))
      return "note " + std::to_string(i + 1) + ": the tune has " + Describe(tune[i]) + ", the lead plays " +
             Describe(lead[i]);
  }
  return "";
}

std::string ReadSource(const std::string& relative) {
  const char* root = std::getenv("PLINKAT_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/" + relative);
  if (!in) return "";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::span<const uint8_t> FindSong(const ResourceTable& t, std::string_view name) {
  for (size_t i = 0; i < t.count; ++i)
    if (t.entries[i].name == name && std::string_view(t.entries[i].type) == "ZVO") return {t.entries[i].bytes, t.entries[i].size};
  return {};
}

// Songs whose first phrases have a reference tune, by resource name and file.
struct TuneCase {
  const char* resource;
  const char* file;
};

const TuneCase kTunes[] = {
    {"HANA", "hana"},         {"OGAWA", "ogawa"},   {"OBOROZUK", "oborozuk"}, {"AOGEBA", "aogeba"},
    {"KAGOME", "kagome"},     {"TORYANSE", "toryanse"}, {"KOJO", "kojo"},     {"FURUSATO", "furusato"},
    {"ENTERTNR", "entertnr"}, {"TURKISH", "turkish"},
    {"NACHTMSK", "nachtmsk"}, {"MINUET", "minuet"},
    {"BRAHMS", "brahms"},     {"MOUNTAIN", "mountain"}, {"GREENSL", "greensl"},
    {"HOTARU", "hotaru"},       {"SAKURA", "sakura"},   {"DONAU", "donau"},
    {"KANKI", "kanki"},         {"AMAZING", "amazing"},
    {"SCARBORO", "scarboro"}, {"EDOKOMOR", "edokomor"}, {"LONDONDR", "londondr"}, {"SUSANNA", "susanna"}, {"CAMPTOWN", "camptown"},
    {"SANTALUC", "santaluc"}, {"KIRAKIRA", "kirakira"}, {"FUNICULI", "funiculi"}, {"SAINTS", "saints"}, {"TURKEY", "turkey"},
    {"FRERE", "frere_jacques"}, {"CANCAN", "cancan"}, {"MORNING", "morning"}, {"RADETZKY", "radetzky"}, {"NIHONBSH", "nihonbsh"},
    {"STARS", "stars"},       {"TRAUMERI", "traumeri"},
};

class MelodyCheck : public ::testing::TestWithParam<TuneCase> {};

TEST_P(MelodyCheck, TrackZeroPlaysTheReferenceTuneInEveryEdition) {
  const TuneCase& c = GetParam();
  const std::string text = ReadSource(std::string("content/songs/") + c.file + ".melody");
  ASSERT_FALSE(text.empty()) << "no content/songs/" << c.file << ".melody (is PLINKAT_SOURCE_DIR set?)";
  std::vector<TuneNote> tune;
  std::string error;
  ASSERT_TRUE(ParseTune(text, tune, error)) << c.file << ".melody: " << error;

  int editions = 0;
  for (const EditionProfile* edition : AllEditionProfiles()) {
    const std::span<const uint8_t> bytes = FindSong(EditionResources(edition->edition_name), c.resource);
    if (bytes.empty()) continue;
    SCOPED_TRACE(edition->edition_name);
    ++editions;
    SongImage image;
    ASSERT_FALSE(ReadSongImage(bytes, 4096, image));
    EXPECT_EQ(Compare(tune, LeadNotes(image, tune.size())), "");
  }
  EXPECT_GT(editions, 0) << "no edition ships " << c.resource;
}

INSTANTIATE_TEST_SUITE_P(Songs, MelodyCheck, ::testing::ValuesIn(kTunes),
                         [](const auto& info) { return std::string(info.param.resource); });

// The comparison itself: a tune off by one note, one step or a held step too
// many is reported, so a check that passes means the notes match.
TEST(MelodyCheckCompare, FindsAWrongKeyStepOrLength) {
  std::vector<TuneNote> tune;
  std::string error;
  ASSERT_TRUE(ParseTune("; three notes\na3:6 a3:2 | r:2 d4:4\n", tune, error)) << error;
  ASSERT_EQ(tune.size(), 3u);
  EXPECT_EQ(tune[2], (TuneNote{10, 50, 4}));
  EXPECT_EQ(Compare(tune, tune), "");

  struct Slip {
    const char* what;
    TuneNote note;
  };
  const Slip slips[] = {
      {"wrong key", {10, 49, 4}},
      {"a step late", {11, 50, 4}},
      {"held two steps less", {10, 50, 2}},
      {"held a step longer", {10, 50, 5}},
  };
  for (const Slip& s : slips) {
    SCOPED_TRACE(s.what);
    std::vector<TuneNote> lead = tune;
    lead[2] = s.note;
    EXPECT_NE(Compare(tune, lead), "");
  }
  EXPECT_NE(Compare(tune, {tune[0], tune[1]}), "") << "a lead that stops early";
  EXPECT_EQ(Compare(tune, {tune[0], tune[1], {10, 50, 3}}), "") << "a detached last note";

  std::vector<TuneNote> staccato;
  ASSERT_TRUE(ParseTune("a3:4/2 d4:4", staccato, error)) << error;
  EXPECT_EQ(Compare(staccato, {{0, 45, 2}, {4, 50, 4}}), "");
  EXPECT_NE(Compare(staccato, {{0, 45, 3}, {4, 50, 4}}), "") << "a staccato note held longer";
}

TEST(MelodyCheckCompare, RejectsNotesItCannotRead) {
  const char* const bad[] = {"a3", "a3:0", "h3:2", "a:2", "a34:2", "ax3:2", "a3:2/3", "a3:2/", "cb0:1", "; only a comment"};
  for (const char* text : bad) {
    std::vector<TuneNote> tune;
    std::string error;
    EXPECT_FALSE(ParseTune(text, tune, error)) << text;
  }
  std::vector<TuneNote> tune;
  std::string error;
  ASSERT_TRUE(ParseTune("bb3:1 c+4:1 e-5:1 f#3:1", tune, error)) << error;
  EXPECT_EQ(tune[0].key, 46);
  EXPECT_EQ(tune[1].key, 49);
  EXPECT_EQ(tune[2].key, 63);
  EXPECT_EQ(tune[3].key, 42);
}

}  // namespace
