#pragma once
// Program entry shared by every edition's main(). Window thread.
#include "platform/resources.h"

// Runs the edition named `edition_name` with its resources; returns the exit code.
int PlinkatMain(const char* edition_name, ResourceTable resources, int argc, char** argv);
