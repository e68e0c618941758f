// Build step: turns an edition's song catalogue, kept as text, into C++.
//
//   make_catalogue EDITION_SYMBOL IN.txt OUT.cpp
//
// IN.txt has one row per song in menu order, '#' starts a comment:
//   <command id> <resource name> <title, UTF-8, to the end of the line>
// The output is compiled with Shift-JIS string literals, so the title is
// checked here against its Shift-JIS length (at most 31 bytes).
#include <iconv.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
  long command_id;
  std::string resource_name;
  std::string title;
};

// Shift-JIS length of a UTF-8 text, or -1 when it has no Shift-JIS form.
long ShiftJisLength(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  std::string out(utf8.size() * 2 + 4, '\0');
  char* src = const_cast<char*>(utf8.data());
  size_t src_left = utf8.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  return r == static_cast<size_t>(-1) ? -1 : long(out.size() - dst_left);
}

bool ValidResourceName(const std::string& name) {
  if (name.empty() || name.size() > 15) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

std::string CppString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_catalogue EDITION_SYMBOL IN.txt OUT.cpp\n");
    return 2;
  }
  const std::string symbol = argv[1], in_path = argv[2], out_path = argv[3];
  std::ifstream in(in_path);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", in_path.c_str());
    return 1;
  }
  std::vector<Row> rows;
  std::set<long> ids;
  std::string line;
  int errors = 0;
  auto fail = [&](int line_no, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", in_path.c_str(), line_no, what.c_str());
    ++errors;
  };
  for (int line_no = 1; std::getline(in, line); ++line_no) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Row row;
    if (!(fields >> row.command_id >> row.resource_name)) {
      fail(line_no, "expected: <command id> <resource name> <title>");
      continue;
    }
    std::getline(fields >> std::ws, row.title);
    if (!ValidResourceName(row.resource_name))
      fail(line_no, "resource name must be 1 to 15 letters, digits or '_'");
    if (row.title.rfind("\xE2\x99\xAA ", 0) != 0) fail(line_no, "title must begin with the note sign and a space");
    long sjis = ShiftJisLength(row.title);
    if (sjis < 0) fail(line_no, "title has a character without a Shift-JIS form");
    if (sjis > 31) fail(line_no, "title is " + std::to_string(sjis) + " Shift-JIS bytes; at most 31");
    if (!ids.insert(row.command_id).second) fail(line_no, "command id used twice");
    rows.push_back(row);
  }
  if (rows.size() < 2 || rows.size() > 35) fail(0, "a catalogue holds 2 to 35 rows");
  if (errors) return 1;

  std::ofstream out(out_path);
  out << "// Made by make_catalogue from " << in_path << "; edit that file, not this one.\n"
      << "#include \"editions/edition_profile.h\"\n\n"
      << "namespace {\nconst SongCatalogueEntry kRows[] = {\n";
  for (const Row& r : rows)
    out << "    {" << CppString(r.title) << ", " << CppString(r.resource_name) << ", "
        << r.command_id << "},\n";
  out << "};\n}  // namespace\n\n"
      << "extern const SongCatalogue catalogue_" << symbol << ";\n"
      << "const SongCatalogue catalogue_" << symbol << "{kRows, std::size(kRows)};\n";
  return out ? 0 : 1;
}
