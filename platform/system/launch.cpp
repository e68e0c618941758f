#include "platform/system/launch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Variables set for this program alone (SetOwnEnvironment), as "NAME=".
std::vector<std::string> own_variables;

// The environment a started program gets: ours without our own variables.
std::vector<char*> ChildEnvironment() {
  std::vector<char*> entries;
  for (char** entry = environ; *entry; ++entry) {
    bool own = false;
    for (const std::string& prefix : own_variables) own = own || std::string_view(*entry).starts_with(prefix);
    if (!own) entries.push_back(*entry);
  }
  entries.push_back(nullptr);
  return entries;
}

}  // namespace

void SetOwnEnvironment(const char* name, const char* value) {
  if (setenv(name, value, 1) == 0) own_variables.push_back(std::string(name) + "=");
}

int LaunchProgram(const char* absolute_path) {
  if (!absolute_path || absolute_path[0] != '/' || access(absolute_path, X_OK) != 0) return 0;
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: it outlives us and is none of our terminal's business.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char* const argv[] = {const_cast<char*>(absolute_path), nullptr};
  pid_t program;
  std::vector<char*> environment = ChildEnvironment();
  const int failed = posix_spawn(&program, absolute_path, nullptr, &attributes, argv, environment.data());
  posix_spawnattr_destroy(&attributes);
  if (failed) return 0;
  // Reaped when it ends, so it never lingers as a zombie.
  std::thread([program] { waitpid(program, nullptr, 0); }).detach();
  return 1;
}

namespace {

const char* const kDefaultVolumeControls[] = {"/usr/bin/pavucontrol", "/usr/bin/pavucontrol-qt"};
std::vector<std::string> volume_controls(std::begin(kDefaultVolumeControls), std::end(kDefaultVolumeControls));

}  // namespace

int StartVolumeControl() {
  for (const std::string& path : volume_controls)
    if (LaunchProgram(path.c_str())) return 1;
  return 0;
}

void SetVolumeControlCandidates(std::initializer_list<const char*> paths) {
  if (paths.size() == 0) {
    volume_controls.assign(std::begin(kDefaultVolumeControls), std::end(kDefaultVolumeControls));
    return;
  }
  volume_controls.assign(paths.begin(), paths.end());
}
