// The score inside a compressed MusicXML archive (.mxl), read with libzip
// under strict limits: an archive is refused before it inflates past
// kLargestScoreInput, whatever sizes its directory claims.
#include <zip.h>

#include <memory>

#include "tools/import/musicxml_read.h"

namespace {

// A score archive holds the score, its container and a few pictures.
constexpr zip_int64_t kMostEntries = 1000;
// The container names one file; anything larger is not one.
constexpr size_t kLargestContainer = 64u << 10;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
  void operator()(zip_file_t* file) const { (void)zip_fclose(file); }  // read only: nothing to lose
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using ArchiveFile = std::unique_ptr<zip_file_t, FileCloser>;

bool Fail(ImportError& error, const std::string& what) {
  error.message = "compressed score: " + what;
  return false;
}

Archive OpenArchive(std::span<const uint8_t> bytes, ImportError& error) {
  zip_error_t zip_error;
  zip_error_init(&zip_error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zip_error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zip_error) : nullptr;
  if (!archive) {
    if (source) zip_source_free(source);
    (void)Fail(error, std::string("not a readable zip archive (") + zip_error_strerror(&zip_error) + ")");
  }
  zip_error_fini(&zip_error);
  return Archive(archive);
}

// Inflates one entry into `out`, reading no more than `limit` bytes: the
// size the directory claims is checked, and so is what actually comes out.
bool ReadEntry(zip_t* archive, const char* name, size_t limit, std::string& out, ImportError& error) {
  const zip_int64_t index = zip_name_locate(archive, name, 0);
  zip_stat_t stat;
  if (index < 0 || zip_stat_index(archive, index, 0, &stat) != 0) return Fail(error, std::string("no ") + name);
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit)
    return Fail(error, std::string(name) + " inflates to " + std::to_string(stat.size) + " bytes, more than the " +
                           std::to_string(limit) + " a score may have");
  ArchiveFile file(zip_fopen_index(archive, index, 0));
  if (!file) return Fail(error, std::string(name) + " cannot be read (" + zip_strerror(archive) + ")");
  out.clear();
  char block[64 << 10];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), block, sizeof block);
    if (got < 0) return Fail(error, std::string(name) + " is damaged (" + zip_file_strerror(file.get()) + ")");
    if (got == 0) break;
    if (out.size() + static_cast<size_t>(got) > limit)
      return Fail(error, std::string(name) + " inflates past the " + std::to_string(limit) + " bytes a score may have");
    out.append(block, static_cast<size_t>(got));
  }
  if ((stat.valid & ZIP_STAT_SIZE) && out.size() != stat.size)
    return Fail(error, std::string(name) + " inflates to another size than its archive says");
  return true;
}

// The score file the container names: its first rootfile.
bool RootfilePath(const std::string& container, std::string& path, ImportError& error) {
  pugi::xml_document doc;
  if (!doc.load_buffer(container.data(), container.size(), pugi::parse_default, pugi::encoding_utf8))
    return Fail(error, "META-INF/container.xml is not well-formed XML");
  path = doc.child("container").child("rootfiles").child("rootfile").attribute("full-path").value();
  if (path.empty()) return Fail(error, "META-INF/container.xml names no score");
  return true;
}

}  // namespace

bool ExtractMxlScore(std::span<const uint8_t> bytes, std::string& xml, ImportError& error) {
  Archive archive = OpenArchive(bytes, error);
  if (!archive) return false;
  const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
  if (entries > kMostEntries)
    return Fail(error, "the archive holds " + std::to_string(entries) + " files, more than " +
                           std::to_string(kMostEntries) + " a score has");
  std::string container, path;
  return ReadEntry(archive.get(), "META-INF/container.xml", kLargestContainer, container, error) &&
         RootfilePath(container, path, error) &&
         ReadEntry(archive.get(), path.c_str(), kLargestScoreInput, xml, error);
}
