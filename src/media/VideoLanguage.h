// Matching the language tag of a video's audio or subtitle stream against the language the game
// asks for: each side is replaced by its English name when it is one of the codes of a language of
// the ISO 639-2 table (its two ISO 639-2 codes or its ISO 639-1 code), and the two are then
// compared exactly, so "de", "deu", "ger" and "German" all choose a stream tagged "ger". The table
// is made from Debian's iso-codes when the build is configured. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

// The English name of the language that has the code (ISO 639-1, or ISO 639-2 terminology or
// bibliographic, in lower case); empty when no language has it.
std::string_view FindLanguageName(std::string_view code);

// True when the stream's tag and the wanted language, each taken as its English name when it is a
// code of the table, are the same text.
bool IsSameLanguage(std::string_view tag, std::string_view wanted);

// The number of languages in the table.
size_t GetLanguageCount();
