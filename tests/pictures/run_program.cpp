/*
 * Starts a child with its standard output sent into a pipe and drains the pipe before waiting for
 * the exit code, so a long output cannot block the child, and gives tests their scratch paths and
 * file contents.
 */
#include "tests/pictures/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace pictures_test {

ProgramResult RunProgram(const std::vector<std::string>& argv) {
  ProgramResult result;
  int fds[2];
  if (argv.empty() || pipe(fds) != 0) return result;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execvp(args[0], args.data());
    _exit(127);  // not found or not runnable
  }
  // While the parent holds a write end open, read never reports end of file and the loop below
  // would hang.
  close(fds[1]);
  if (pid < 0) return close(fds[0]), result;
  char buffer[65536];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.started = result.exit_code != 127;
  return result;
}

std::string ScratchPath(const std::string& name) {
  return testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pictures_test
