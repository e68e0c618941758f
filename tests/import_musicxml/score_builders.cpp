// Builders for the MusicXML tests (score_builders.h).
#include "tests/import_musicxml/score_builders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// Raw deflate (no zlib header), as zip archives hold it.
std::string Deflate(const std::string& data) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The fields a local header and a central directory entry share; a
// streamed entry's local header leaves its sizes and checksum at 0.
void PutCommon(std::vector<uint8_t>& out, const ZipEntry& e, uint32_t crc, size_t packed, bool local = false) {
  const bool blank = local && e.streamed;
  Put16(out, 20);                       // version needed
  Put16(out, e.streamed ? 0x0008 : 0);  // flags: a data descriptor follows the data
  Put16(out, e.deflate ? 8 : 0);        // method
  Put32(out, 0);                        // time and date
  Put32(out, blank ? 0 : crc);
  Put32(out, blank ? 0 : static_cast<uint32_t>(packed));
  Put32(out, blank ? 0 : static_cast<uint32_t>(e.claimed_size >= 0 ? e.claimed_size : e.data.size()));
  Put16(out, static_cast<uint32_t>(e.name.size()));
  Put16(out, 0);                   // extra field
}

std::string PitchXml(const std::string& pitch) {
  std::string alter;
  if (pitch.size() > 2 && pitch[1] == '#') alter = "<alter>1</alter>";
  if (pitch.size() > 2 && pitch[1] == 'b') alter = "<alter>-1</alter>";
  return "<pitch><step>" + pitch.substr(0, 1) + "</step>" + alter + "<octave>" + pitch.substr(pitch.size() - 1) +
         "</octave></pitch>";
}

const char* kPartwiseHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">\n";

std::string PartList(const std::vector<BuiltPart>& parts) {
  std::string out = "<part-list>";
  for (const BuiltPart& p : parts) out += "<score-part id=\"" + p.id + "\">" + p.list_entry + "</score-part>";
  return out + "</part-list>\n";
}

}  // namespace

std::string PartwiseScore(const std::vector<BuiltPart>& parts, const std::vector<std::string>& bar_attributes) {
  std::string out = kPartwiseHead + PartList(parts);
  for (const BuiltPart& p : parts) {
    out += "<part id=\"" + p.id + "\">\n";
    for (size_t i = 0; i < p.bars.size(); ++i) {
      const std::string attributes = i < bar_attributes.size() ? " " + bar_attributes[i] : "";
      out += "<measure number=\"" + std::to_string(i + 1) + "\"" + attributes + ">" + p.bars[i] + "</measure>\n";
    }
    out += "</part>\n";
  }
  return out + "</score-partwise>\n";
}

std::string TimewiseScore(const std::vector<BuiltPart>& parts) {
  std::string out = "<?xml version=\"1.0\"?>\n<score-timewise>\n" + PartList(parts);
  for (size_t i = 0; i < parts[0].bars.size(); ++i) {
    out += "<measure number=\"" + std::to_string(i + 1) + "\">";
    for (const BuiltPart& p : parts) out += "<part id=\"" + p.id + "\">" + p.bars[i] + "</part>";
    out += "</measure>\n";
  }
  return out + "</score-timewise>\n";
}

std::string NoteXml(const std::string& pitch, int duration, const std::string& extra) {
  std::string chord;
  std::string rest = extra;
  if (rest.rfind("<chord/>", 0) == 0) chord = "<chord/>", rest = rest.substr(8);
  return "<note>" + chord + PitchXml(pitch) + "<duration>" + std::to_string(duration) + "</duration>" + rest +
         "</note>";
}

std::string RestXml(int duration) {
  return "<note><rest/><duration>" + std::to_string(duration) + "</duration></note>";
}

std::vector<uint8_t> BuildZip(const std::vector<ZipEntry>& entries) {
  std::vector<uint8_t> out, directory;
  for (const ZipEntry& e : entries) {
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
    const std::string packed = e.deflate ? Deflate(e.data) : e.data;
    const uint32_t offset = static_cast<uint32_t>(out.size());
    Put32(out, 0x04034b50);
    PutCommon(out, e, crc, packed.size(), true);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), packed.begin(), packed.end());
    if (e.streamed) {
      Put32(out, 0x08074b50);
      Put32(out, crc);
      Put32(out, static_cast<uint32_t>(packed.size()));
      Put32(out, static_cast<uint32_t>(e.claimed_size >= 0 ? e.claimed_size : e.data.size()));
    }
    Put32(directory, 0x02014b50);
    Put16(directory, 20);  // made by
    PutCommon(directory, e, crc, packed.size());
    Put16(directory, 0);   // comment
    Put16(directory, 0);   // disk
    Put16(directory, 0);   // internal attributes
    Put32(directory, 0);   // external attributes
    Put32(directory, offset);
    directory.insert(directory.end(), e.name.begin(), e.name.end());
  }
  const uint32_t directory_at = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, directory_at);
  Put16(out, 0);
  return out;
}

std::vector<uint8_t> BuildMxl(const std::string& xml) {
  const std::string container =
      "<?xml version=\"1.0\"?><container><rootfiles>"
      "<rootfile full-path=\"score.musicxml\" media-type=\"application/vnd.recordare.musicxml+xml\"/>"
      "</rootfiles></container>";
  return BuildZip({{"mimetype", "application/vnd.recordare.musicxml", false},
                   {"META-INF/container.xml", container},
                   {"score.musicxml", xml}});
}

Score ReadScoreText(const std::string& text) {
  Score score;
  ImportError error;
  const bool read = ReadMusicXmlScore(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), false,
                                      score, error);
  EXPECT_TRUE(read) << error.message;
  return score;
}

std::string ReadError(const std::vector<uint8_t>& bytes, bool compressed) {
  Score score;
  score.ticks_per_quarter = 7;  // a reader that fails leaves the score as it was
  ImportError error;
  if (ReadMusicXmlScore(bytes, compressed, score, error)) return "read";
  EXPECT_EQ(score.ticks_per_quarter, 7);
  EXPECT_TRUE(score.parts.empty());
  EXPECT_FALSE(error.message.empty());
  return error.message;
}

std::string ReadError(const std::string& text) { return ReadError(std::vector<uint8_t>(text.begin(), text.end()), false); }

std::string NoteText(const ScoreNote& note) {
  return std::to_string(note.key) + "@" + std::to_string(note.start) + "+" + std::to_string(note.length);
}

std::vector<std::string> NoteTexts(const ScorePart& part) {
  std::vector<std::string> texts;
  for (const ScoreNote& n : part.notes) texts.push_back(NoteText(n));
  return texts;
}
