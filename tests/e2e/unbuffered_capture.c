/* Preloaded into the program by the strip sync test: the file SDL's disk
 * driver writes the sound to ($SDL_DISKAUDIOFILE) is opened unbuffered, so
 * each block reaches the file when the driver plays it. Through the C
 * library's own 4 KiB buffer a block of 22,050 Hz 8-bit stereo would wait
 * for three more, and the capture would look 70 ms later than the sound. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static FILE* Unbuffered(FILE* f, const char* path) {
  const char* capture = getenv("SDL_DISKAUDIOFILE");
  if (f != NULL && capture != NULL && strcmp(path, capture) == 0) setvbuf(f, NULL, _IONBF, 0);
  return f;
}

FILE* fopen(const char* path, const char* mode) {
  FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
  return Unbuffered(real(path, mode), path);
}

FILE* fopen64(const char* path, const char* mode) {
  FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen64");
  return Unbuffered(real(path, mode), path);
}
