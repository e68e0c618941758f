#pragma once
// The tick that ends a song's fade goes on, after asking for the next song,
// to play a step: in the program that is the next song's first. A zvo command
// that has no next song closes this gate at the fade's end, so the ending
// song's notes do not start again at the fade's last volume; releases and
// stops still reach the voices.

// Puts the gate between the engine and the voices' note and drum hooks (the
// hooks found the first time; later calls keep them) and opens it.
void InstallNoteGate();
// From now on no note and no drum starts (true), or they do again (false). Any thread.
void CloseNoteGate(bool closed);
