#pragma once
// Program entry shared by every edition's main(). Window thread.
#include "platform/system/resources.h"

// Runs the edition named `edition_name` with its resources: the window on the
// desktop until the user quits (or SIGINT/SIGTERM), then 0; at once 0 when
// another copy runs; `--version` prints the edition and its contents instead.
// 1 when the edition is unknown or no display can be opened.
[[nodiscard]] int PlinkatMain(const char* edition_name, ResourceTable resources, int argc, char** argv);
