#pragma once
// The resources of every edition, for the tools and the tests, which pick an
// edition at run time. An edition's own program links only its own table.
#include <string_view>

#include "platform/system/resources.h"

// The table of the named edition; empty for an unknown name.
ResourceTable EditionResources(std::string_view edition_name);
