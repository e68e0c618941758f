// zvo info --json and list --json for scripts, and the player's keyboard.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/song_builder.h"
#include "tests/zvo/zvo_run.h"
#include "tools/zvo/zvo_play_keys.h"

using namespace zvo_test;
using ::testing::HasSubstr;

namespace {

TEST(ZvoJsonTest, InfoAndListPrintOneObjectEach) {
  const std::string song = WriteSong("json.zvo", SongBuilder().Step(125).Meter(3, 4).Loop(12, 48)
                                                     .Track(2, 20, 1003, 1).Note(2, 0, 40, 1).Note(2, 4, 41, 1)
                                                     .Track(9, 3).Note(9, 0, 30, 0)
                                                     .Bytes());
  ZvoRun r = Zvo("info --json " + song);
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r.Lines().size(), 1u) << r.out;
  for (const char* field : {"\"format\": \"Zvo-02\"", "\"step_ms\": 125", "\"meter\": [3, 4]",
                            "\"steps_per_bar\": 12", "\"loop_begin\": 12", "\"loop_end\": 48",
                            "\"first_pass_seconds\": 6.000", "\"loop_steps\": 36",
                            "{\"track\": 2, \"kind\": \"melody\", \"waveform\": 20, \"pizzicato\": true, "
                            "\"fine_tune\": 1003, \"notes\": 2}",
                            "{\"track\": 9, \"kind\": \"drum\", \"drum\": \""})
    EXPECT_THAT(r.out, HasSubstr(field));
  EXPECT_EQ(r.out.front(), '{');
  EXPECT_EQ(r.Lines()[0].back(), '}');

  r = Zvo("list --json --edition 2002-06-06");
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r.Lines().size(), 1u) << r.out;
  EXPECT_THAT(r.out, HasSubstr("{\"edition\": \"2002-06-06\", \"songs\": [{\"id\": "));
  // Two songs in that edition: two objects with a name and a title each.
  EXPECT_THAT(r.out, ::testing::MatchesRegex(R"(.*"name": "[^"]+", "title": "[^"]*"\}, \{.*"title": "[^"]*"\}\]\}\s*)"));
}

TEST(ZvoPlayKeysTest, KeysMuteSoloAndSteer) {
  struct Case {
    const char* keys;
    uint32_t silent;   // tracks left out afterwards
  };
  const Case cases[] = {
      {"1", 1u << 0},
      {"8q", 1u << 7 | 1u << 8},
      {"i", 1u << 15},
      {"11", 0},                                   // a second press unmutes
      {"!", 0xFFFFu & ~1u},                        // Shift+1 solos track 0
      {"2!", 0xFFFFu & ~1u},                       // a solo outweighs mutes
      {"!W", 0xFFFFu & ~(1u | 1u << 9)},           // two solos
      {"!W!W3", 1u << 2},                          // solos off: the mutes are back
      {"xzZ9", 0},                                 // other keys do nothing to tracks
  };
  for (const Case& c : cases) {
    TrackMutes mutes;
    for (const char* k = c.keys; *k; ++k) mutes.Apply(DecodePlayerKey(*k));
    EXPECT_EQ(mutes.Silent(), c.silent) << c.keys;
  }
  EXPECT_EQ(DecodePlayerKey(' ').action, PlayerAction::play_stop);
  EXPECT_EQ(DecodePlayerKey('n').action, PlayerAction::next_song);
  EXPECT_EQ(DecodePlayerKey('p').action, PlayerAction::previous_song);
  EXPECT_EQ(DecodePlayerKey('r').action, PlayerAction::repeat_one);
  EXPECT_EQ(DecodePlayerKey('\0').action, PlayerAction::none);
}

}  // namespace
