#pragma once
// What sets one edition apart: a constant record of texts, numbers and
// options, read by every part of the program from start-up to exit.
// Texts are Shift-JIS bytes. Nothing writes a profile at run time.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class FrameMetrics { dialog_frame, sizing_frame };
enum class SongMenuLayout { two_song_menus, one_song_menu };
enum class VoiceBufferFocus { global_focus, sticky_focus };

// 8 bits a channel.
struct Rgb {
  uint8_t red, green, blue;
  // The platform's colour value: blue in the high byte (RGB(0, 0, 255) is 0xFF0000).
  constexpr uint32_t ColourValue() const { return red | (green << 8) | (uint32_t(blue) << 16); }
};

// One built-in song.
struct SongCatalogueEntry {
  char title[32];          // Shift-JIS, begins with "\x81\xF4 " (the note sign and a space)
  char resource_name[16];  // ASCII name of the song's "ZVO" resource
  int32_t command_id;      // its menu item's id, unique within the edition
};

// The edition's songs in menu order, top to bottom.
struct SongCatalogue {
  const SongCatalogueEntry* rows;
  size_t count;
  std::span<const SongCatalogueEntry> Rows() const { return {rows, count}; }
};

// Primary buffer capability sets the editions use.
constexpr uint32_t kPrimaryCapsPanVolume = 0x00C1;
constexpr uint32_t kPrimaryCapsFullGlobal = 0x80E3;
constexpr uint32_t kPrimaryCapsStaticSticky = 0x4003;
constexpr uint32_t kPrimaryCapsStatic = 0x0003;
constexpr uint32_t kPrimaryCapsPrimaryOnly = 0x0001;

// Voice buffer flags: static, frequency, pan and volume control, plus the focus flag.
constexpr uint32_t kVoiceFlagsGlobalFocus = 0x80E2;
constexpr uint32_t kVoiceFlagsStickyFocus = 0x40E2;

struct EditionProfile {
  const char* edition_name;        // e.g. "2004-12-14"
  const char* window_title;        // also the window class name; its last '[' begins the status
  const char* version_text;        // lines separated by CR LF
  FrameMetrics frame_metrics;
  SongMenuLayout song_menu_layout;
  int32_t stop_command_id;         // the play item's id while a song plays
  bool has_volume_command;         // menu item 40066 starts the system volume mixer
  Rgb title_shadow_colour;         // drawn first, one column right of the text
  Rgb title_text_colour;
  const SongCatalogue* catalogue;
  bool has_keep_alive_sample;      // sample slot 0 loops "DUMMY" from start-up
  uint32_t primary_buffer_caps;
  VoiceBufferFocus voice_buffer_focus;
  bool output_format_44k;          // 44,100 Hz 16-bit stereo output

  // The flags every melody, drum and slot buffer is created with.
  uint32_t VoiceBufferFlags() const {
    return voice_buffer_focus == VoiceBufferFocus::global_focus ? kVoiceFlagsGlobalFocus
                                                                : kVoiceFlagsStickyFocus;
  }
};

// All fifteen editions, oldest first.
std::span<const EditionProfile* const> AllEditionProfiles();
// The profile of that name, or null.
const EditionProfile* FindEditionProfile(std::string_view edition_name);
// The newest edition's name, the default of the tools.
constexpr const char* kNewestEditionName = "2004-12-14";

// The edition this program runs as. Set once at start-up (or by a tool or a
// test before it starts anything); read from any thread afterwards.
const EditionProfile& CurrentEdition();
void SelectEdition(const EditionProfile& profile);
