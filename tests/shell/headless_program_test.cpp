// plinkat-headless as an author drives it: a script of lines in, the state
// after each line out; unknown lines change nothing and are reported; the
// quit command ends it with code 0.
#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Runs the program with `script` on its input; the states it printed, one
// string each, and its exit status. Standard error goes to `errors`.
std::vector<std::string> RunHeadless(const std::string& args, const std::string& script, int* status,
                             std::string* errors) {
  // Per process: ctest runs the cases of this file side by side.
  const std::string stem = ::testing::TempDir() + "headless_" + std::to_string(getpid());
  const std::string in = stem + "_in.txt", err = stem + "_err.txt";
  std::ofstream(in) << script;
  FILE* p = popen((std::string(PLINKAT_HEADLESS) + " " + args + " < " + in + " 2> " + err).c_str(), "r");
  std::vector<std::string> states(1);
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, p)) {
    if (std::string(buffer) == ".\n") states.emplace_back();
    else states.back() += buffer;
  }
  *status = WEXITSTATUS(pclose(p));
  states.pop_back();
  std::ifstream e(err);
  errors->assign(std::istreambuf_iterator<char>(e), {});
  std::remove(in.c_str());
  std::remove(err.c_str());
  return states;
}

// The line of `state` that starts with `what`.
std::string LineOf(const std::string& state, const std::string& what) {
  for (size_t at = 0; at < state.size();) {
    const size_t end = state.find('\n', at);
    const std::string line = state.substr(at, end - at);
    if (line.rfind(what, 0) == 0) return line;
    at = end + 1;
  }
  return "";
}

TEST(HeadlessProgram, PlaysTicksFreezesTheStripWhenInactiveAndQuits) {
  int status;
  std::string errors;
  const auto states = RunHeadless("--edition 2004-12-14",
                          "command 40007\nticks 10\nactive 0\nticks 3\nbogus line\ncommand 40003\n"
                          "dismiss\ncommand 40010\nticks 4\ncommand 40001\nticks 1\n",
                          &status, &errors);
  ASSERT_EQ(states.size(), 11u) << "the start, then one state per line up to the quit";
  EXPECT_EQ(LineOf(states[0], "title"), "title Plinkat 44khz [停止中]");
  EXPECT_EQ(LineOf(states[0], "engine"), "engine stopped position 0 pass 0 volume 127");
  EXPECT_THAT(states[0], HasSubstr("popup 曲選択１\n  item 40013 ♪ "));
  EXPECT_EQ(LineOf(states[1], "title"), "title Plinkat 44khz [演奏中]");
  EXPECT_THAT(states[1], HasSubstr("  item 40010 ■停止\n"));
  EXPECT_EQ(LineOf(states[2], "engine"), "engine playing position 10 pass 0 volume 127");
  EXPECT_EQ(LineOf(states[2], "strip"), "strip 64");
  EXPECT_EQ(LineOf(states[4], "engine"), "engine playing position 13 pass 0 volume 127");
  EXPECT_EQ(LineOf(states[4], "strip"), "strip 64") << "frozen while another program is active";
  EXPECT_EQ(states[5], states[4]) << "an unknown line changes nothing";
  EXPECT_EQ(LineOf(states[6], "box"), "box Version | Plinkat\\n2004/12/14\\nby Quorvel");
  EXPECT_EQ(LineOf(states[7], "box"), "");
  EXPECT_EQ(LineOf(states[8], "engine"), "engine stopped position 13 pass 0 volume 127");
  EXPECT_EQ(LineOf(states[9], "engine"), "engine stopped position 13 pass 0 volume 127") << "no clock, no ticks";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors, "error bogus line\n");
}

TEST(HeadlessProgram, RefusesAnUnknownEdition) {
  int status;
  std::string errors;
  EXPECT_TRUE(RunHeadless("--edition 1999-01-01", "", &status, &errors).empty());
  EXPECT_EQ(status, 2);
  EXPECT_THAT(errors, HasSubstr("unknown edition"));
}

}  // namespace
