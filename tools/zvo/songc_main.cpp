// songc: `zvo compile` for the build, which compiles the songs before zvo
// (which carries them) can exist. songc SONG.zvs -o SONG.zvo
#include "tools/zvo/zvo_commands.h"

int main(int argc, char** argv) { return RunCompile(std::span<char* const>(argv + 1, size_t(argc - 1))); }
