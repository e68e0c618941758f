// zvo frames, run as a person runs it: pictures at the chosen steps, each at
// its tick's output frame, the band where that step put it.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

std::string RunCommand(const std::string& command, int* status) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  char chunk[4096];
  for (size_t got; (got = fread(chunk, 1, sizeof chunk, p)) > 0;) out.append(chunk, got);
  const int s = pclose(p);
  *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

// The picture as 320 x 240 RGB bytes, through ImageMagick.
std::vector<uint8_t> ReadPng(const std::string& path) {
  FILE* p = popen(("convert '" + path + "' -depth 8 rgb:- 2>/dev/null").c_str(), "r");
  std::vector<uint8_t> rgb(320 * 240 * 3 + 1);
  rgb.resize(fread(rgb.data(), 1, rgb.size(), p));
  pclose(p);
  return rgb;
}

// Columns (0..319) where two pictures differ.
std::vector<int> ChangedColumns(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<int> cols;
  for (int x = 0; x < 320; ++x)
    for (int y = 0; y < 240; ++y)
      if (!std::equal(&a[size_t(3 * (y * 320 + x))], &a[size_t(3 * (y * 320 + x)) + 3], &b[size_t(3 * (y * 320 + x))])) {
        cols.push_back(x);
        break;
      }
  return cols;
}

TEST(ZvoFramesTest, PicturesEachChosenStepAtItsTicksFrame) {
  const std::string dir = ::testing::TempDir() + "zvo_frames";
  std::filesystem::remove_all(dir);
  int status;
  // 2002-02-14 plays at 22,050 Hz; FRERE steps every 120 ms, 2,646 frames.
  const std::string out =
      RunCommand(std::string(PLINKAT_ZVO) + " frames --edition 2002-02-14 --song FRERE --steps 0,3,4 -o " + dir, &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_THAT(out, HasSubstr("step    3  frame      7938"));
  EXPECT_THAT(out, HasSubstr("step    4  frame     10584"));
  const auto card = ReadPng(dir + "/step-0000.png"), third = ReadPng(dir + "/step-0003.png"),
             fourth = ReadPng(dir + "/step-0004.png");
  ASSERT_EQ(card.size(), size_t(320 * 240 * 3));
  ASSERT_EQ(third.size(), card.size());
  ASSERT_EQ(fourth.size(), card.size());
  // Step 3 drew the band at strip_x 0 (window columns 8..23), step 4 at 8 (16..31).
  for (int x : ChangedColumns(card, third)) EXPECT_TRUE(x >= 8 && x <= 23) << x;
  for (int x : ChangedColumns(card, fourth)) EXPECT_TRUE(x >= 16 && x <= 31) << x;
  EXPECT_FALSE(ChangedColumns(card, third).empty());
}

TEST(ZvoFramesTest, RefusesWhatItCannotDo) {
  int status;
  for (const char* args : {"frames --song FRERE -o /tmp/x", "frames --song FRERE --steps 3,x -o /tmp/x",
                           "frames --song FRERE --steps 3"}) {
    const std::string out = RunCommand(std::string(PLINKAT_ZVO) + " " + args, &status);
    EXPECT_EQ(status, 2) << args << ": " << out;
    EXPECT_THAT(out, HasSubstr("usage: zvo frames")) << args;
  }
}

}  // namespace
