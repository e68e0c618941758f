#pragma once
// The song engine's operations for the rest of the program: start with a
// sound device, load a song by resource name, rewind to a bar, play, stop,
// read where playback stands, end. Without a device every operation does
// nothing, so a program without sound runs silently.
//
// Threads: the window thread calls these; the timer thread calls them from
// inside a tick when a faded song hands over to the next. One engine lock
// (recursive, so the tick's own next-song request can use them) keeps ticks
// and loads apart; stopping kills the clock before taking the lock, so the
// window thread never waits on a tick that waits on it. Every operation here
// may be called from either thread; none from the audio callback.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/engine_hooks.h"
#include "platform/audio/sound_buffers.h"

struct SongLoadFailure;   // engine/song.h

// The device given to EngineStart; null makes every engine operation a no-op.
// Set on the window thread before any clock runs; read by both threads: atomic.
extern std::atomic<SoundDevice*> engine_device;

// Held by every tick and every engine operation that touches the song, the
// sequencer or the voices. Never held while waiting for the clock to stop.
std::recursive_mutex& EngineLock();

// Joins the program to the engine, in one call: the shell at start-up, a tool
// that plays songs; JoinEngineToProgram({}) leaves it. Takes the engine lock,
// so no tick still calls the old one when it returns. Any thread but a tick's.
void JoinEngineToProgram(const EngineProgram& program);
// A tool's own look at the ticks: `observer` runs once a tick, right after the
// strip's step, on the thread that ticks; null: none. As JoinEngineToProgram.
void ObserveEngineTicks(void (*observer)());

// Loads the waveform table and readies an empty song; 1 started. Without a
// device, or when the waveform table ("WAVEDATA") is missing, 0 and the engine
// stays inert. Window thread, before any clock runs.
[[nodiscard]] int EngineStart(SoundDevice* device);
// Loads the "ZVO" resource `name`; a failed load keeps the previous song.
// Window thread, or the timer thread inside a tick (the next song).
void EngineLoadSong(const char* name);
// Loads a song file (with the loader's message box on failure); 1 loaded, 0
// kept the previous song, and the reason in `why` when given (without a
// device: no_pools). Window thread (or a tool's main thread).
[[nodiscard]] int EngineLoadSongFile(const char* path, SongLoadFailure* why = nullptr);
// Rewinds to bar × meter_a × meter_b steps. Window thread, or the timer thread inside a tick.
void EngineSetBar(int32_t bar);
// Starts the clock at the song's step length, the fade reset; 1 playing (and
// 1 without a device, which plays nothing, silently). 0 when the song's clock
// cannot start (a step of 0 ms): nothing plays and nothing ticks. Window
// thread, or the timer thread inside a tick.
[[nodiscard]] int EnginePlay();
// Releases the melody voices and stops the clock; drums play out. Once it
// returns no tick runs until the next EnginePlay. Window thread without the
// engine lock, or the timer thread inside a tick (it then waits for no other tick).
void EngineStop();
// Frees the note pools and every voice buffer. Window thread, after EngineStop.
void EngineEnd();

// 1: the song repeats for ever, without fade or next song; 0: it fades after
// its first pass. Takes effect at the next tick; works with or without a device. Any thread.
void EngineSetRepeatOne(int32_t on);
int32_t EngineRepeatOne();

// How long the "ZVO" resource `name` plays before the next song, in ms: its
// first pass (from step 0 to its loop end) and the fade; 0 when it is missing
// or not a song. Any thread.
int64_t SongPlayingMs(const char* name);

// True while the clock runs (between EnginePlay and EngineStop). Any thread.
bool EngineIsPlaying();

// Where playback stands, read at one instant.
struct EnginePlayState {
  int32_t play_position;   // the step the next tick processes
  int32_t loop_count;      // wraps since the last EnginePlay
  int32_t master_volume;   // 0..127, lowered by the fade
};
// Any thread.
EnginePlayState EngineGetPlayState();
// Runs one tick now, as the clock would (tools that are their own clock). Nothing
// without a device. A thread on which no clock of the engine runs.
void EngineTick();

// Joins the engine to the sound device: opening the device starts the engine,
// closing it stops and ends it. The program and the tools call it once, before
// OpenSoundDevice.
void JoinEngineToSoundDevice();
// Puts the engine back to its program-start state without a device (tests and tools).
// Window thread, without the engine lock.
void ResetEngine();
