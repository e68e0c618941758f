// What the window costs: one strip step (the window restored from the
// surface, the band drawn, the headless view told), the title card with the
// longest title of any catalogue, and the parts they are made of.
//   build/bench/bench_display
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "display/scan_strip.h"
#include "display/display_target.h"
#include "display/screen_surface.h"
#include "display/title_card.h"
#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "platform/graphics/font_table.h"
#include "platform/headless/headless_view.h"
#include "platform/window/window.h"

namespace {

// The display as start-up leaves it, with the headless view presenting (or not).
PlatformWindow* StartDisplay(bool with_view = true) {
  SelectEdition(*FindEditionProfile(kNewestEditionName));
  UseResourceTable(EditionResources(kNewestEditionName));
  PlatformWindow* window = CreatePlatformWindow(kClientWidth, kClientHeight);
  SetWindowPaintHandler(window, &PaintScreen);
  if (with_view) StartHeadlessView(window);
  CreateScreenSurface();
  (void)LoadPicture("PICTURE00", 0);   // the newest edition carries it
  BlitPictureToSurface(0, 0, {0, 0, kSurfaceWidth, kSurfaceHeight}, 0);
  CreateTitleFont(16);
  SetDisplayWindow(window);
  SetStripRunning(true);
  return window;
}

void StopDisplay(PlatformWindow* window) {
  StopHeadlessView();
  SetDisplayWindow(nullptr);
  DeleteTitleFont();
  DestroyPlatformWindow(window);
}

// The widest title of every edition's catalogue.
std::string LongestTitle() {
  std::string longest;
  for (const EditionProfile* p : AllEditionProfiles())
    for (const SongCatalogueEntry& row : p->catalogue->Rows())
      if (TextWidth(row.title, std::strlen(row.title)) > TextWidth(longest.data(), longest.size()))
        longest = row.title;
  return longest;
}

void BM_StepScanStrip(benchmark::State& state) {
  PlatformWindow* window = StartDisplay();
  for (auto _ : state) StepScanStrip();
  StopDisplay(window);
}
BENCHMARK(BM_StepScanStrip);

// The same with no view taking the changes: the step's own work, without the
// view thread's copies competing for the window's lock.
void BM_StepScanStripNoView(benchmark::State& state) {
  PlatformWindow* window = StartDisplay(false);
  for (auto _ : state) StepScanStrip();
  StopDisplay(window);
}
BENCHMARK(BM_StepScanStripNoView);

void BM_DrawTitleCardLongestTitle(benchmark::State& state) {
  PlatformWindow* window = StartDisplay();
  const std::string title = LongestTitle();
  for (auto _ : state) DrawTitleCard(title.c_str());
  state.counters["title_px"] = TextWidth(title.data(), title.size());
  StopDisplay(window);
}
BENCHMARK(BM_DrawTitleCardLongestTitle);

void BM_BlitSurfaceToWindow(benchmark::State& state) {
  PlatformWindow* window = StartDisplay();
  for (auto _ : state) BlitSurfaceToWindow(window, {0, 0, kSurfaceWidth, kSurfaceHeight});
  StopDisplay(window);
}
BENCHMARK(BM_BlitSurfaceToWindow);

void BM_FontTableBytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kFontTableBytes);
  state.counters["font_table_bytes"] = double(kFontTableBytes);
}
BENCHMARK(BM_FontTableBytes)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
