// The media player link and the backend's media controls: two pointers the
// window thread sets and reads.
#include "platform/window/media_player.h"

namespace {

const MediaPlayerLink* current_link = nullptr;   // window thread
const MediaControlsBackend* controls = nullptr;   // window thread

}  // namespace

void SetMediaPlayerLink(const MediaPlayerLink* link) { current_link = link; }

const MediaPlayerLink* CurrentMediaPlayerLink() { return current_link; }

void InstallMediaControls(const MediaControlsBackend* backend) { controls = backend; }

int RaiseRunningCopy(int64_t process_id) {
  if (controls == nullptr || controls->raise_running_copy == nullptr || process_id <= 0) return 0;
  return controls->raise_running_copy(process_id);
}
