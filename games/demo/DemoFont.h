// The demo game's font: a pixel font of five by eleven dots, each dot two by two pixels, with a
// dark outline of one pixel round the ink so that a line reads over light and dark pictures
// alike, in glyph cells of 12 x 24 pixels laid out sixteen to a row in the font picture, with the
// alphabet, the glyph rectangles and the kerning pairs that its Fonts record holds. The tests ask
// it which pixels of a glyph are ink and which outline. Constants and pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/ValueTypes.h"
#include "demo/DemoCanvas.h"

inline constexpr int32_t kDemoGlyphWidth = 12;
inline constexpr int32_t kDemoGlyphHeight = 24;
// The first pixel row of a glyph cell below the baseline: only the tails of g, j, p, q and y
// reach into the rows from here on.
inline constexpr int32_t kDemoFontBaseline = 19;
// The height of a capital, which ends on the baseline.
inline constexpr int32_t kDemoFontCapHeight = 14;
inline constexpr int32_t kDemoGlyphsPerRow = 16;
// The width of the space, which has no glyph of its own.
inline constexpr int32_t kDemoFontSpaceWidth = 8;
// The cells hold the room above the capitals and below the tails, so lines need no extra space.
inline constexpr int32_t kDemoFontLineSpacing = 0;
inline constexpr TDemoColor kDemoFontInk{250, 250, 240};
inline constexpr TDemoColor kDemoFontOutline{16, 16, 32};

// The characters of the font in the order of their glyphs (UTF-8): letters, digits, punctuation,
// the umlauts and the sharp s of the German texts, and the rest of printable ASCII that a player
// or the console types. New characters go at the end, so that the glyphs before them keep their
// places in the font picture.
inline constexpr const char* kDemoFontAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?'-:äöüÄÖÜ"
    "ß\"#$%&()*+/;<=>@[\\]^_`{|}~";
// The kerning pairs as the Fonts record stores them: between the two characters of a pair the
// pen moves this many pixels less. One pixel at most, so that the second glyph's outline covers
// only the first one's outline, never its ink.
inline constexpr const char* kDemoFontKerning = "Ta=1|Te=1|To=1|Wa=1|We=1|Yo=1|l.=1|r.=1|t.=1|y.=1";

// The number of glyphs, one per character of the alphabet.
size_t GetDemoGlyphCount();
// The rectangle of glyph i in the font picture.
TRect GetDemoGlyphRect(size_t index);
// Whether the pixel (x, y) of the character's glyph cell is ink; false outside the cell and for
// characters without a glyph.
bool IsDemoGlyphInk(char32_t code, int32_t x, int32_t y);
// Whether the pixel (x, y) of the character's glyph cell is outline: no ink itself, but beside
// or diagonally next to ink.
bool IsDemoGlyphOutline(char32_t code, int32_t x, int32_t y);
// The font picture: the glyphs' ink (kDemoFontInk unless given) in their outline, on transparent
// black; at a scale above 1 each pixel is a square of that side, and so are the glyph cells
// (GetDemoGlyphRect times the scale).
TDemoCanvas PaintDemoFont(const TDemoColor& ink = kDemoFontInk,
                          const TDemoColor& outline = kDemoFontOutline, int32_t scale = 1);
// The words that close the game are drawn in the font at this scale.
inline constexpr int32_t kDemoTitleFontScale = 3;
