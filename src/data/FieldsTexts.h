// The field ids of texts, their entries per language, texts being shown and fonts. Every field
// id that code names has its one constant in the header of its table's family (data/Fields*.h);
// FieldIdConstantsTest holds them to the schema (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// Texts (table 14).
inline constexpr int32_t kTextEntries = 253;

// TextLanguages (table 19), the entries of a text, one per language.
inline constexpr int32_t kEntryText = 256;
inline constexpr int32_t kEntrySpeech = 257;
inline constexpr int32_t kEntryLanguage = 258;

// ActiveTexts (table 24), a text being shown.
inline constexpr int32_t kActiveTextRest = 521;
inline constexpr int32_t kActiveTextSegment = 522;
inline constexpr int32_t kActiveTextPosition = 523;
inline constexpr int32_t kActiveTextDuration = 524;
inline constexpr int32_t kActiveTextElapsed = 525;
inline constexpr int32_t kActiveTextFont = 526;
inline constexpr int32_t kActiveTextBackground = 527;
inline constexpr int32_t kActiveTextLegacyOwner = 528;
inline constexpr int32_t kActiveTextRunning = 529;
inline constexpr int32_t kActiveTextWaitsForSpeech = 530;
inline constexpr int32_t kActiveTextRecord = 624;
inline constexpr int32_t kActiveTextOwner = 684;
inline constexpr int32_t kActiveTextAlignment = 744;

// Fonts (table 3).
inline constexpr int32_t kFontGlyphs = 143;
inline constexpr int32_t kFontSprite = 248;
inline constexpr int32_t kFontAlphabet = 249;
inline constexpr int32_t kFontSpacing = 250;
inline constexpr int32_t kFontLineSpacing = 540;
inline constexpr int32_t kFontSpaceWidth = 623;
inline constexpr int32_t kFontAutoLineBreak = 634;
inline constexpr int32_t kFontLineBreakWidth = 635;
inline constexpr int32_t kFontKerning = 703;
