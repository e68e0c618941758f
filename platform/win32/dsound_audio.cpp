#include "platform/audio_device.h"
void InstallSystemAudio() {}
