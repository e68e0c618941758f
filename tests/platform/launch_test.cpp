// Starting another program: a variable set for this program alone stays out
// of the started program's environment, and the rest goes through.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/system/launch.h"

namespace {

TEST(LaunchTest, OwnVariablesStayOutOfAStartedProgramsEnvironment) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plinkat-launch-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "print-env", out = dir / "env.txt", done = dir / "done";
  std::ofstream(script) << "#!/bin/sh\nenv > '" << out.string() << "'\n: > '" << done.string() << "'\n";
  chmod(script.c_str(), 0700);
  setenv("PLINKAT_LAUNCH_SHARED", "kept", 1);
  SetOwnEnvironment("PLINKAT_LAUNCH_OWN", "ours");
  EXPECT_STREQ(std::getenv("PLINKAT_LAUNCH_OWN"), "ours");

  ASSERT_EQ(LaunchProgram(script.c_str()), 1);
  // Waits for the program to finish, not for a time: it writes `done` last.
  for (int i = 0; i < 12000 && !std::filesystem::exists(done); ++i)   // up to 2 minutes: only a hang fails
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(done));
  std::stringstream env;
  env << std::ifstream(out).rdbuf();
  EXPECT_NE(env.str().find("PLINKAT_LAUNCH_SHARED=kept\n"), std::string::npos);
  EXPECT_EQ(env.str().find("PLINKAT_LAUNCH_OWN"), std::string::npos);
  unsetenv("PLINKAT_LAUNCH_SHARED");
  std::filesystem::remove_all(dir);
}

}  // namespace
