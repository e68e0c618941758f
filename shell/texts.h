#pragma once
// The fixed texts of the shell, as Shift-JIS bytes (defined in texts.cpp,
// which the build compiles with Shift-JIS string literals).

extern const char kStatusPlaying[];     // "演奏中", the title status while a song plays
extern const char kStatusStopped[];     // "停止中"
extern const char kMenuApplication[];   // "アプリｹｰション", the first popup of the two-menu layout
extern const char kMenuPlaySquare[];    // "■再生", play item of the two-menu layout
extern const char kMenuStopSquare[];    // "■停止", the same item while a song plays
extern const char kMenuPlayBox[];       // "□演奏", play item of the one-menu layout
extern const char kMenuRepeatOne[];     // "一曲だけ繰り返し"
extern const char kMenuRepeatOneShort[];// "一曲だけ"
extern const char kMenuVolume[];        // "ボリューム"
extern const char kMenuQuit[];          // "終了"
extern const char kMenuSongs[];         // "曲選択"
extern const char kMenuSongs1[];        // "曲選択１"
extern const char kMenuSongs2[];        // "曲選択２"
extern const char kMenuVersion[];       // "@"
extern const char kMenuPlaceholder[];   // "dummy", a song menu's item until the songs replace it
extern const char kNoteSign[];          // "♪", which begins every song title
extern const char kVersionCaption[];     // "Version", the version box's caption
extern const char kVolumeFailed[];       // "ボリューム設定を起動できませんでした"
