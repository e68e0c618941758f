#pragma once
// Program entry shared by every edition's main(). Window thread.
#include "platform/system/resources.h"

// Runs the edition named `edition_name` with its resources: the window on the
// desktop until the user quits (or SIGINT/SIGTERM), then 0; at once 0 when
// another copy runs; `--version` prints the edition and its contents instead,
// `--help` the usage (shell/program_options.h). 1 when the edition is unknown
// or no display can be opened; 2 for a mistake on the command line.
[[nodiscard]] int PlinkatMain(const char* edition_name, ResourceTable resources, int argc, char** argv);
