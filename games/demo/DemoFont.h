// The demo game's font: a pixel font of five by nine dots, each dot two by two pixels, in glyph
// cells of 12 x 18 pixels laid out sixteen to a row in the font picture, with the alphabet, the
// glyph rectangles and the kerning pairs that its Fonts record holds. The tests ask it which
// pixels of a glyph are ink. Constants and pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/ValueTypes.h"
#include "demo/DemoCanvas.h"

inline constexpr int32_t kDemoGlyphWidth = 12;
inline constexpr int32_t kDemoGlyphHeight = 18;
inline constexpr int32_t kDemoGlyphsPerRow = 16;
// The width of the space, which has no glyph of its own.
inline constexpr int32_t kDemoFontSpaceWidth = 8;
inline constexpr int32_t kDemoFontLineSpacing = 4;
inline constexpr TDemoColor kDemoFontInk{250, 250, 240};

// The characters of the font in the order of their glyphs (UTF-8): letters, digits, punctuation,
// the umlauts and the sharp s of the German texts, and the rest of printable ASCII that a player
// or the console types. New characters go at the end, so that the glyphs before them keep their
// places in the font picture.
inline constexpr const char* kDemoFontAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?'-:äöüÄÖÜ"
    "ß\"#$%&()*+/;<=>@[\\]^_`{|}~";
// The kerning pairs as the Fonts record stores them: between the two characters of a pair the
// pen moves this many pixels less.
inline constexpr const char* kDemoFontKerning = "Ta=2|Te=2|To=2|Wa=2|We=2|Yo=2|l.=2|r.=2|t.=2|y.=2";

// The number of glyphs, one per character of the alphabet.
size_t GetDemoGlyphCount();
// The rectangle of glyph i in the font picture.
TRect GetDemoGlyphRect(size_t index);
// Whether the pixel (x, y) of the character's glyph cell is ink; false outside the cell and for
// characters without a glyph.
bool IsDemoGlyphInk(char32_t code, int32_t x, int32_t y);
// The font picture: the glyphs' ink (kDemoFontInk unless given) on transparent black.
TDemoCanvas PaintDemoFont(const TDemoColor& ink = kDemoFontInk);
