// Whole-or-nothing output files for zvo: write beside, rename when complete.
#include "tools/zvo/zvo_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/zvo/zvo_commands.h"

#ifdef _WIN32
#include <io.h>
#define O_NOCTTY 0
#define O_CLOEXEC 0
#endif

namespace {

std::atomic<int> interrupt_signal{0};  // set by the signal handler, read by the render loops

void OnInterrupt(int signal) { interrupt_signal.store(signal); }

#ifndef _WIN32
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#else
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM};
#endif

// The temporaries not yet in place, for the signal handler and the
// allocation-failure exit: fixed slots, so that removing them allocates nothing.
constexpr int kTemporarySlots = 40;   // --stems keeps 17 open at once
constexpr size_t kTemporaryNameBytes = 4096;
struct TemporarySlot {
  std::atomic<bool> used{false};
  char name[kTemporaryNameBytes];
};
TemporarySlot temporaries[kTemporarySlots];

void Remember(const std::string& name) {
  if (name.size() >= kTemporaryNameBytes) return;
  for (TemporarySlot& slot : temporaries) {
    if (slot.used.load()) continue;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.used.store(true);
    return;
  }
}

void Forget(const std::string& name) {
  for (TemporarySlot& slot : temporaries)
    if (slot.used.load() && name == slot.name) slot.used.store(false);
}

// While a temporary is made or renamed, a signal waits: it then finds the
// temporary either remembered or gone.
struct HoldSignals {
#ifndef _WIN32
  sigset_t old;
  HoldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kTerminatingSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old);
  }
  ~HoldSignals() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
#endif
};

void EndBySignal(int signal) {
  DiscardAllTemporaries();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void Complain(const std::string& path, const char* reason) {
  if (path.empty())
    std::fprintf(stderr, "zvo: no output name given (%s)\n", reason);
  else
    std::fprintf(stderr, "zvo: cannot write %s: %s\n", ShownPath(path).c_str(), reason);
}

// What an output name is.
enum class OutputKind {
  file,      // nothing, a regular file or a symlink there: written beside, then renamed
  stream,    // a character device, a FIFO or a standard stream: written into once whole
  refused,   // the reason is in `reason`
};

struct Output {
  OutputKind kind = OutputKind::file;
  int fd = -1;           // /dev/stdout and the like: the descriptor to write; else -1 (open the name)
  int mode = -1;         // the mode of the regular file replaced; -1 for a new file
  const char* reason = "";
};

// /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N: the descriptor they name, else -1.
int DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const size_t n = std::strlen(prefix);
    if (path.compare(0, n, prefix) != 0 || path.size() == n || path.size() > n + 6) continue;
    char* end = nullptr;
    const long fd = std::strtol(path.c_str() + n, &end, 10);
    if (*end == '\0' && fd >= 0) return int(fd);
  }
  return -1;
}

Output ClassifyOutput(const std::string& path) {
  Output out;
  if (path.empty()) return {OutputKind::refused, -1, -1, "the name is empty"};
  if (path.back() == '/') return {OutputKind::refused, -1, -1, "is a directory"};
  out.fd = DescriptorNamed(path);
  if (out.fd >= 0) {
    out.kind = OutputKind::stream;
    return out;
  }
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return out;   // nothing there (or the temporary will say why)
  if (S_ISDIR(st.st_mode)) return {OutputKind::refused, -1, -1, "is a directory"};
#ifndef _WIN32
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
    out.kind = OutputKind::stream;
    return out;
  }
  if (!S_ISREG(st.st_mode))
    return {OutputKind::refused, -1, -1, "is not a regular file, a character device or a FIFO"};
  struct stat link{};
  // A symlink is replaced, not followed: what it points to keeps its bytes.
  if (lstat(path.c_str(), &link) == 0 && S_ISREG(link.st_mode)) out.mode = int(st.st_mode & 07777);
#else
  if (S_ISCHR(st.st_mode)) out.kind = OutputKind::stream;
#endif
  return out;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= size_t(n);
  }
  return true;
}

// Writes `size` bytes into the stream `path` names; false with a message.
bool WriteStream(const Output& out, const std::string& path, const void* data, size_t size) {
  const int fd = out.fd >= 0 ? out.fd : open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Complain(path, std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, data, size);
  int error = errno;
  if (out.fd < 0 && close(fd) != 0 && ok) ok = false, error = errno;
  if (!ok) Complain(path, std::strerror(error));
  return ok;
}

// Copies the temporary into the stream, a block at a time.
bool CopyIntoStream(const Output& out, const std::string& temporary, const std::string& path) {
  std::FILE* in = std::fopen(temporary.c_str(), "rb");
  if (in == nullptr) {
    Complain(path, std::strerror(errno));
    return false;
  }
  const int fd = out.fd >= 0 ? out.fd : open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  bool ok = fd >= 0;
  int error = errno;
  std::vector<char> block(size_t(1) << 16);
  for (size_t n; ok && (n = std::fread(block.data(), 1, block.size(), in)) > 0;)
    if (!WriteAll(fd, block.data(), n)) ok = false, error = errno;
  if (ok && std::ferror(in)) ok = false, error = EIO;
  std::fclose(in);
  if (fd >= 0 && out.fd < 0 && close(fd) != 0 && ok) ok = false, error = errno;
  if (!ok) Complain(path, std::strerror(error));
  return ok;
}

std::string TemporaryPattern(const std::string& path, const Output& out) {
  if (out.kind == OutputKind::stream) {
    // A device's directory takes no file of ours: the render waits in the temporary directory.
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/zvo-output-XXXXXX";
  }
  // A dot file in the same directory, so the rename stays on one file system.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + base + ".part-XXXXXX";
}

}  // namespace

std::string MakeTemporaryBeside(const std::string& path) {
  const Output out = ClassifyOutput(path);
  if (out.kind == OutputKind::refused) {
    Complain(path, out.reason);
    return "";
  }
  const std::string pattern = TemporaryPattern(path, out);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  HoldSignals hold;
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    Complain(path, std::strerror(errno));
    return "";
  }
  Remember(name.data());
#ifndef _WIN32
  // mkstemp makes it private; the finished file gets the mode of the file it
  // replaces, or the mode any new file would.
  if (out.mode >= 0) {
    fchmod(fd, mode_t(out.mode));
  } else if (out.kind == OutputKind::file) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
#endif
  close(fd);
  return name.data();
}

bool PutInPlace(const std::string& temporary, const std::string& path) {
  const Output out = ClassifyOutput(path);
  if (out.kind == OutputKind::refused) {
    Complain(path, out.reason);
    DiscardTemporary(temporary);
    return false;
  }
  if (out.kind == OutputKind::stream) {
    const bool ok = CopyIntoStream(out, temporary, path);
    DiscardTemporary(temporary);
    return ok;
  }
  HoldSignals hold;
#ifdef _WIN32
  // Windows renames onto no existing file: the old one goes first.
  std::remove(path.c_str());
#endif
  if (std::rename(temporary.c_str(), path.c_str()) == 0) {
    Forget(temporary);
    return true;
  }
  Complain(path, std::strerror(errno));
  DiscardTemporary(temporary);
  return false;
}

void DiscardTemporary(const std::string& temporary) {
  if (temporary.empty()) return;
  HoldSignals hold;
  unlink(temporary.c_str());
  Forget(temporary);
}

void DiscardAllTemporaries() {
  for (TemporarySlot& slot : temporaries)
    if (slot.used.exchange(false)) unlink(slot.name);
}

bool WriteOutputFile(const std::string& path, const void* data, size_t size) {
  if (path == "-") return WriteStream(Output{OutputKind::stream, 1, -1, ""}, "standard output", data, size);
  const Output out = ClassifyOutput(path);
  if (out.kind == OutputKind::refused) {
    Complain(path, out.reason);
    return false;
  }
  if (out.kind == OutputKind::stream) return WriteStream(out, path, data, size);
  const std::string temporary = MakeTemporaryBeside(path);
  if (temporary.empty()) return false;
  const int fd = open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = fd >= 0 && WriteAll(fd, data, size);
  int error = errno;
  if (fd >= 0 && close(fd) != 0 && ok) ok = false, error = errno;
  if (!ok) {
    DiscardTemporary(temporary);
    Complain(path, std::strerror(error));
    return false;
  }
  return PutInPlace(temporary, path);
}

bool OutputIsNotInput(const std::string& input, const std::string& output) {
  struct stat in{}, out{};
  const bool same = input == output || (stat(input.c_str(), &in) == 0 && stat(output.c_str(), &out) == 0 &&
                                        in.st_dev == out.st_dev && in.st_ino == out.st_ino && in.st_ino != 0 &&
                                        S_ISREG(in.st_mode));   // Windows gives no inode: the names alone there
  if (same)
    std::fprintf(stderr, "zvo: %s is the input; the output would replace it (give another -o)\n",
                 ShownPath(output).c_str());
  return !same;
}

bool MakeOutputDirectory(const std::string& dir, std::vector<std::string>* made) {
  if (dir.empty()) {
    std::fprintf(stderr, "zvo: no output directory given (the name is empty)\n");
    return false;
  }
  std::error_code ec;
  if (made) {
    made->clear();
    for (std::filesystem::path p = dir; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
      made->push_back(p.string());
      if (p == p.parent_path()) break;
    }
  }
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  std::fprintf(stderr, "zvo: cannot make directory %s: %s\n", ShownPath(dir).c_str(),
               ec ? ec.message().c_str() : "is not a directory");
  return false;
}

void RemoveMadeDirectories(const std::vector<std::string>& made) {
  std::error_code ec;
  // Deepest first; remove() takes a directory only while it is empty.
  for (const std::string& dir : made) std::filesystem::remove(dir, ec);
}

void CatchRenderInterrupts() {
#ifdef _WIN32
  for (int s : kTerminatingSignals) std::signal(s, OnInterrupt);
#else
  struct sigaction action{};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (int s : kTerminatingSignals) sigaction(s, &action, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a write error, not the end
#endif
}

void CleanUpOnTerminatingSignals() {
  for (int s : kTerminatingSignals) std::signal(s, EndBySignal);
#ifndef _WIN32
  std::signal(SIGXFSZ, SIG_IGN);
  // A reader that goes away ends zvo as it ends any program in a pipe, but not before the temporaries go.
  std::signal(SIGPIPE, EndBySignal);
#endif
}

std::FILE* SummaryStream(const std::string& path) {
  if (DescriptorNamed(path) == 1) return stderr;
#ifndef _WIN32
  struct stat named{}, standard{};
  if (stat(path.c_str(), &named) == 0 && fstat(1, &standard) == 0 && named.st_dev == standard.st_dev &&
      named.st_ino == standard.st_ino)
    return stderr;
#endif
  return stdout;
}

int RenderInterruptSignal() { return interrupt_signal.load(); }

std::string InterruptReason() {
  const int s = interrupt_signal.load();
#ifndef _WIN32
  if (s == SIGHUP) return "interrupted by SIGHUP";
  if (s == SIGQUIT) return "interrupted by SIGQUIT";
#endif
  return s == SIGINT ? "interrupted by SIGINT" : s == SIGTERM ? "interrupted by SIGTERM" : "interrupted";
}
