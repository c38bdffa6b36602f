/*
 * Expands value tags by repeated search and replace. Each pass takes the first "<v" in the text,
 * picks the field to show from the character after it, looks the name up in the project and
 * splices the result in. The next pass then searches the changed text.
 */
#include "data/ValueTags.h"

#include <charconv>
#include <wx/log.h>

#include "data/FieldsConditions.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"

namespace {

enum class TTagKind
{
    eInteger,
    eString
};

// An "i" or "s" tag is recognised only when at least this many characters remain from "<v" to
// the end of the text; a shorter tail ends the replacement.
constexpr size_t kShortestLetterTag = 6;

} // namespace

wxString FormatIntToString(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so the conversion always fits and its
    // error code needs no check.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return wxString::FromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

bool ReplaceValueTags(wxString& text, const TOrvane& project)
{
    for (int replacements = 0;; ++replacements) {
        const size_t start = text.find(wxS("<v"));
        if (start == wxString::npos) {
            return true;
        }
        const size_t end = text.find('>', start);
        if (end == wxString::npos) {
            return false;
        }
        // The '>' lies after "<v", so the character after "<v" exists.
        const wxUniChar marker = text[start + 2];
        TTagKind kind = TTagKind::eInteger;
        size_t nameStart = start + 3;
        if (marker != '=') {
            // Keeps the read of text[start + 3] inside the text. "<vi=A>" just passes with 6
            // characters, while "<vi=>" at the very end has 5 and fails.
            if (text.length() - start < kShortestLetterTag) {
                return false;
            }
            if ((marker != 'i' && marker != 's') || text[start + 3] != '=') {
                return false;
            }
            kind = marker == 's' ? TTagKind::eString : TTagKind::eInteger;
            nameStart = start + 4;
        }
        // Tested after the syntax checks, so a malformed tag gives false even at a limit.
        if (replacements >= kMaxValueTagReplacements || text.length() > kMaxValueTagTextLength) {
            wxLogWarning("Stopped replacing value tags in a text after %d replacements (%d "
                         "characters): a value string probably contains its own tag.",
                         replacements, static_cast<int>(text.length()));
            return true;
        }
        // The '=' was checked just before nameStart, so end is never smaller and the length cannot
        // wrap; "<v=>" gives an empty name.
        const wxString name = text.substr(nameStart, end - nameStart);
        wxString replacement = "'?'";
        TOrvaneObject value;
        if (project.FindObjectByName(name, eValues, value) && !value.IsNull()) {
            replacement = kind == TTagKind::eString
                              ? value.GetString(kValueString)
                              : FormatIntToString(value.GetInt(kValueInteger));
        }
        text.replace(start, end - start + 1, replacement);
    }
}
