// The fifteen editions. Texts here become Shift-JIS at build time; the
// catalogues come from content/catalogues/<edition>.txt.
#include <array>
#include <atomic>
#include <string_view>

#include "editions/edition_profile.h"

// The editions the build makes (PLINKAT_EDITIONS in CMakeLists.txt, in
// order): their catalogues, and the names the profiles below must carry.
#define PLINKAT_EDITION(sym, name) extern const SongCatalogue catalogue_##sym;
#include "edition_list.inc"
#undef PLINKAT_EDITION

namespace {

// A title is also the window class name, and its last '[' begins the status, so a changed title
// must keep its bracketed part at the end.
constexpr const char* kTitle = "Plinkat [停止中]";
constexpr const char* kTitle44k = "Plinkat 44khz [停止中]";
// A macro, not a function, because the compiler joins adjacent string literals: `date` must itself
// be a literal.
#define VERSION(date) "Plinkat\r\n" date "\r\nby Quorvel"
// The two CR LF pairs end the author's line and leave one empty line before the credit.
#define VERSION_CREDITED(date) VERSION(date) "\r\n\r\nｲﾗｽﾄ by Ulvane"

constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kBlack{0, 0, 0};
// ColourValue() packs this as 64 | 128 << 8 | 96 << 16 = 0x608040, red in the low byte.
constexpr Rgb kGreenGrey{64, 128, 96};

using enum FrameMetrics;
using enum SongMenuLayout;
using enum VoiceBufferFocus;

// Columns: name, title, version, frame, menus, stop id, volume command,
// shadow, text, catalogue, keep-alive, primary caps, focus, 44k.
constexpr EditionProfile kProfiles[] = {
    {"2001-09-29", kTitle, VERSION_CREDITED("2001/09/29"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2001_09_29, false, kPrimaryCapsPrimaryOnly, sticky_focus, false},
    {"2001-12-09", kTitle, VERSION_CREDITED("2001/12/09"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2001_12_09, false, kPrimaryCapsStatic, sticky_focus, false},
    {"2002-01-20", kTitle, VERSION_CREDITED("2002/01/20"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2002_01_20, false, kPrimaryCapsStaticSticky, sticky_focus, false},
    {"2002-02-14", kTitle, VERSION_CREDITED("2002/02/14"), sizing_frame, one_song_menu, 40011, false,
     kYellow, kBlack, &catalogue_2002_02_14, false, kPrimaryCapsStaticSticky, sticky_focus, false},
    {"2002-06-06", kTitle, VERSION("2002/06/06"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2002_06_06, false, kPrimaryCapsStaticSticky, sticky_focus, false},
    {"2002-07-01", kTitle, VERSION("2002/07/01"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2002_07_01, false, kPrimaryCapsStaticSticky, sticky_focus, false},
    {"2002-07-05", kTitle, VERSION("2002/07/05"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2002_07_05, false, kPrimaryCapsStaticSticky, sticky_focus, false},
    {"2002-07-08", kTitle, VERSION("2002/07/08"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2002_07_08, false, kPrimaryCapsFullGlobal, global_focus, false},
    {"2002-07-20", kTitle, VERSION("2002/07/20"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2002_07_20, false, kPrimaryCapsFullGlobal, global_focus, false},
    {"2002-10-24", kTitle, VERSION("2002/10/24"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2002_10_24, false, kPrimaryCapsFullGlobal, global_focus, false},
    {"2003-02-09a", kTitle, VERSION("2003/02/09"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2003_02_09a, false, kPrimaryCapsFullGlobal, global_focus, false},
    {"2003-02-09b", kTitle, VERSION("2003/02/09"), sizing_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2003_02_09b, false, kPrimaryCapsFullGlobal, global_focus, false},
    {"2003-02-09c", kTitle, VERSION("2003/02/09"), dialog_frame, one_song_menu, 40011, false,
     kBlue, kWhite, &catalogue_2003_02_09c, false, kPrimaryCapsFullGlobal, global_focus, false},
    {"2004-12-07", kTitle, VERSION("2004/12/07"), dialog_frame, two_song_menus, 40010, false,
     kGreenGrey, kBlack, &catalogue_2004_12_07, true, kPrimaryCapsFullGlobal, global_focus, false},
    {"2004-12-14", kTitle44k, VERSION("2004/12/14"), dialog_frame, two_song_menus, 40010, true,
     kGreenGrey, kBlack, &catalogue_2004_12_14, true, kPrimaryCapsPanVolume, global_focus, true},
};

// Counted from the table, so a new row changes the loops, the pointer array and the index of the
// newest edition with it.
constexpr size_t kEditionCount = std::size(kProfiles);

// The same list is included again with another macro body, which keeps the name and drops the
// symbol. Held as string_view so that the check below compares characters; two `const char*` would
// compare addresses.
constexpr std::string_view kBuiltEditions[] = {
#define PLINKAT_EDITION(sym, name) name,
#include "edition_list.inc"
#undef PLINKAT_EDITION
};

// Evaluated by the compiler.
constexpr bool ProfilesMatchTheBuild() {
  // Sizes first: with equal counts the loop's index stays inside both arrays.
  if (std::size(kBuiltEditions) != kEditionCount) return false;
  for (size_t i = 0; i < kEditionCount; ++i)
    if (kBuiltEditions[i] != kProfiles[i].edition_name) return false;
  // CurrentEdition falls back to the last row, so that row must be the one kNewestEditionName
  // names.
  return std::string_view(kNewestEditionName) == kProfiles[kEditionCount - 1].edition_name;
}
// A row missing, misspelt or out of order stops the build here, before any lookup by name or
// position could go wrong.
static_assert(ProfilesMatchTheBuild(),
              "every edition the build makes needs a profile here, in the same order, the newest last");

// Filled at compile time with the address of each row, so callers walk the profiles themselves, in
// table order, and a pointer from here equals the one FindEditionProfile returns for the same
// edition.
constexpr std::array<const EditionProfile*, kEditionCount> kProfilePointers = [] {
  std::array<const EditionProfile*, kEditionCount> p{};
  for (size_t i = 0; i < kEditionCount; ++i) p[i] = &kProfiles[i];
  return p;
}();

// Selected once at start-up, read by the window and timer threads.
std::atomic<const EditionProfile*> current_edition{nullptr};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const EditionProfile* const> AllEditionProfiles() { return kProfilePointers; }

// Compares the whole name, case included: one given without its letter suffix, where the row has
// one, finds nothing. An empty name also gives null, since no row has one.
const EditionProfile* FindEditionProfile(std::string_view edition_name) {
  for (const EditionProfile& p : kProfiles)
    if (edition_name == p.edition_name) return &p;
  return nullptr;
}

// Before any SelectEdition the pointer is null and the last row answers, so callers always get a
// profile. The acquire load pairs with the release store in SelectEdition: a thread that sees the
// new pointer also sees what was written before it.
const EditionProfile& CurrentEdition() {
  const EditionProfile* p = current_edition.load(std::memory_order_acquire);
  return p ? *p : kProfiles[kEditionCount - 1];
}

// Keeps the address, not a copy: `profile` must outlive every later use, so never pass a
// temporary. References taken from CurrentEdition earlier stay on the former profile.
void SelectEdition(const EditionProfile& profile) {
  current_edition.store(&profile, std::memory_order_release);
}
