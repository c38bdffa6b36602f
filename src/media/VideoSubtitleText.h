// The text of a video's text subtitle as the font manager draws it, taken from the subtitle's ASS
// events: override blocks in braces dropped, the line-break escapes turned into line feeds and
// the hard space into a space. Pure function; any thread.
#pragma once

#include <string>
#include <string_view>

// For every "Dialogue:" line of the ASS text, in order, the text field after its ninth comma, cut
// at the line's end; the decoders of today give single events without the "Dialogue:" prefix,
// whose text field follows the eighth comma. Within the field, characters inside "{" ... "}"
// (nesting counted) are dropped; a backslash followed by "N" or "n" becomes a line feed, by "h" a
// space, by any other character nothing; trailing line feeds and carriage returns are removed.
// The lines are joined by line feeds (UTF-8 in and out). False, with the text empty, when any
// event has too few commas.
bool ExtractAssDialogueText(std::string_view ass, std::string& text);
