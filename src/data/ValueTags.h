// Value tags in game texts: "<v=Name>" and "<vi=Name>" show the integer of the Values record
// called Name, "<vs=Name>" its string. The text code expands them in dialog lines and shown texts.
// Main thread only, like the records it reads.
#pragma once

#include <cstdint>
#include <wx/string.h>

class TOrvane;

// The most replacements one call makes, and the text length (in characters) past which it stops:
// a value string that holds its own tag would otherwise expand without end.
inline constexpr int kMaxValueTagReplacements = 100;
inline constexpr size_t kMaxValueTagTextLength = 64 * 1024;

// Replaces the value tags of the text in place, always rescanning from the start so that tags in
// inserted strings expand too. An unknown name becomes "'?'"; a malformed or unclosed tag ends
// the replacement, leaves the rest of the text as it is and makes the result false, for the
// caller to report. Reaching either limit ends it too, with one warning, and is no failure.
bool ReplaceValueTags(wxString& text, const TOrvane& project);
// The decimal text of the integer, independent of the locale.
wxString FormatIntToString(int32_t value);
