#pragma once
// The font of the menus and message boxes. Their texts are Japanese whatever
// the locale; left to the locale's default font, an item's kana and kanji
// and ♪ each come from another fallback, in other sizes. One font that holds
// them all is asked for instead.

// Makes a Japanese-capable font the application's (IPA P Gothic, which the
// program's packages install, or another that holds Japanese); true when
// one was found, false when the default font stays. GUI thread, once the
// application exists.
bool UseJapaneseFont();
