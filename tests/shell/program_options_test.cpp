// The program's command line: its own options, the toolkit's, and mistakes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editions/edition_profile.h"
#include "shell/program_options.h"

namespace {

struct Case {
  std::vector<const char*> args;  // after the program's name
  ProgramAction action;
  std::string mistake;
};

TEST(ProgramOptions, OwnOptionsToolkitOptionsAndMistakes) {
  using enum ProgramAction;
  const Case cases[] = {
      {{}, run, ""},
      {{"--help"}, help, ""},
      {{"-h"}, help, ""},
      {{"--version"}, version, ""},
      {{"--version", "--help"}, help, ""},           // the usage wins, whatever the order
      {{"--bogus", "--help"}, mistake, "unknown option '--bogus'"},
      {{"-style", "fusion"}, run, ""},               // the toolkit's value is not ours to judge
      {{"--style=fusion", "-reverse"}, run, ""},
      {{"-platform", "offscreen", "--version"}, version, ""},
      {{"-platform"}, run, ""},                      // the toolkit says what is missing
      {{"-reverse=1"}, mistake, "unknown option '-reverse=1'"},
      {{"-x"}, mistake, "unknown option '-x'"},
      {{"song.zvs"}, mistake, "unexpected argument 'song.zvs'"},
      {{"-"}, mistake, "unknown option '-'"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"plinkat"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProgramOptions options = ReadProgramOptions(int(argv.size()), argv.data());
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    EXPECT_EQ(options.action, c.action) << line;
    EXPECT_EQ(options.mistake, c.mistake) << line;
  }
}

TEST(ProgramOptions, TheUsageNamesTheProgramAndItsEdition) {
  SelectEdition(*FindEditionProfile("2002-06-06"));
  const std::string usage = ProgramUsage("plinkat-2002-06-06");
  SelectEdition(*FindEditionProfile(kNewestEditionName));
  EXPECT_EQ(usage.rfind("usage: plinkat-2002-06-06 [--help] [--version]", 0), 0u) << usage;
  EXPECT_NE(usage.find("Plinkat, edition 2002-06-06: a music box"), std::string::npos) << usage;
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
