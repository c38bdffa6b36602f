/*
 * Finds the events of an ASS text and copies out their text fields, cleaned. The exported function
 * decides between prefixed and bare events, and so how many commas to pass; the helper handles one
 * event at a time and refills the same line buffer.
 */
#include "media/VideoSubtitleText.h"

#include <algorithm>

namespace {

constexpr std::string_view kDialogue = "Dialogue:";

// The text field of the event that starts at `begin` and ends at the line's end, after `commas`
// commas of the same line. False when the line has fewer.
bool ExtractEventText(std::string_view ass, size_t begin, int commas, std::string& line)
{
    // Without a further line feed, find gives npos, the largest size_t, and the minimum makes that
    // the text's end.
    const size_t lineEnd = std::min(ass.find('\n', begin), ass.size());
    size_t position = begin;
    for (int comma = 0; comma < commas; ++comma) {
        const size_t found = ass.find(',', position);
        // A comma on a later line must not make up for one missing here.
        if (found == std::string_view::npos || found >= lineEnd) {
            return false;
        }
        position = found + 1;
    }
    line.clear();
    int depth = 0;
    // Commas are no longer counted from here on, so "Well, yes" stays whole.
    for (size_t i = position; i < lineEnd; ++i) {
        const char c = ass[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}' && depth > 0) {
            --depth;
        } else if (depth > 0) {
            // Inside an override block.
        } else if (c == '\\') {
            // A backslash that ends the line has nothing to escape and is dropped.
            if (i + 1 < lineEnd) {
                const char escaped = ass[++i];
                if (escaped == 'N' || escaped == 'n') {
                    line += '\n';
                } else if (escaped == 'h') {
                    line += ' ';
                }
            }
        } else {
            line += c;
        }
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return true;
}

} // namespace

bool ExtractAssDialogueText(std::string_view ass, std::string& text)
{
    text.clear();
    std::string line;
    size_t found = ass.find(kDialogue);
    if (found == std::string_view::npos) {
        // Without a prefix the text counts as a single event, and only its first line is read.
        if (!ExtractEventText(ass, 0, 8, line)) {
            return false;
        }
        text = line;
        return true;
    }
    for (bool first = true; found != std::string_view::npos; first = false) {
        if (!ExtractEventText(ass, found + kDialogue.size(), 9, line)) {
            text.clear();
            return false;
        }
        if (!first) {
            text += '\n';
        }
        text += line;
        found = ass.find(kDialogue, found + kDialogue.size());
    }
    return true;
}
