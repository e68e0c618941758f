/*
 * Defines the shell's display strings once, as constant byte arrays that other files link to.
 */
#include "shell/texts.h"

// ShownPlaying looks for this text, in square brackets, at the window title's end.
const char kStatusPlaying[] = "演奏中";
const char kStatusStopped[] = "停止中";
const char kMenuApplication[] = "アプリｹｰション";
const char kMenuPlaySquare[] = "■再生";
const char kMenuStopSquare[] = "■停止";
const char kMenuPlayBox[] = "□演奏";
const char kMenuRepeatOne[] = "一曲だけ繰り返し";
const char kMenuRepeatOneShort[] = "一曲だけ";
const char kMenuVolume[] = "ボリューム";
const char kMenuQuit[] = "終了";
const char kMenuSongs[] = "曲選択";
const char kMenuSongs1[] = "曲選択１";
const char kMenuSongs2[] = "曲選択２";
const char kMenuVersion[] = "@";
const char kMenuPlaceholder[] = "dummy";
// ShownTitle strips this by byte comparison, so its encoding must match the catalogue titles'.
const char kNoteSign[] = "♪";
const char kVersionCaption[] = "Version";
const char kVolumeFailed[] = "ボリューム設定を起動できませんでした";
