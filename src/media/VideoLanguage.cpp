/*
 * Looks a code up by a linear search through a constant table and compares two languages by the
 * names found, a text the table does not know standing for itself.
 */
#include "media/VideoLanguage.h"

#include <cstddef>
#include <iterator>

namespace {

struct TLanguage
{
    std::string_view alpha2;
    std::string_view terminology;
    std::string_view bibliographic;
    std::string_view name;
};

constexpr TLanguage kLanguages[] = {
#include "VideoLanguageTable.inc"
};

// The text itself when it names no language of the table.
std::string_view NameOrText(std::string_view text)
{
    const std::string_view name = FindLanguageName(text);
    return name.empty() ? text : name;
}

} // namespace

std::string_view FindLanguageName(std::string_view code)
{
    // Ends here so that an empty code cannot match an empty column of some row.
    if (code.empty()) {
        return {};
    }
    for (const TLanguage& language : kLanguages) {
        if (code == language.alpha2 || code == language.terminology ||
            code == language.bibliographic) {
            return language.name;
        }
    }
    return {};
}

bool IsSameLanguage(std::string_view tag, std::string_view wanted)
{
    return NameOrText(tag) == NameOrText(wanted);
}

size_t GetLanguageCount()
{
    return std::size(kLanguages);
}
