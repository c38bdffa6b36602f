/*
 * Builds the suffix that marks a path as a container entry, and takes it apart again. Formatting
 * pads the numbers to fixed widths, which lets parsing count back from the end of the text instead
 * of searching for separators. Both directions share one letter table, so they agree on the kinds.
 */
#include "storage/FileReference.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

// The place of a letter is the numeric value of its kind, so reordering the table would change
// what existing references mean.
constexpr char kKindLetters[] = {'v', 's', 'c', 'm', 'g', 'i', 'o'};
constexpr size_t kKindCount = sizeof kKindLetters;
// "#" letter "#" number(3) "#" index(5) "#"
constexpr size_t kSuffixLength = 13;

// The value as printf's "%0<width>ld" writes it: zero-padded to the width, the minus sign
// counting towards it ("-01" for -1 with width 3).
std::string FormatPadded(int64_t value, int width)
{
    char digits[24];
    // Negating value + 1 and adding the 1 back as unsigned avoids overflow for the lowest 64-bit
    // value.
    const uint64_t magnitude =
        value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, magnitude);
    std::string text = value < 0 ? "-" : "";
    const int digitCount = static_cast<int>(end - digits);
    // For -1 and width 3 this is 3 - 1 - 1 = 1, giving "-01"; a longer number makes it negative
    // and stays whole.
    const int padding = width - digitCount - static_cast<int>(text.size());
    if (padding > 0) {
        text.append(static_cast<size_t>(padding), '0');
    }
    text.append(digits, end);
    return text;
}

// A signed decimal number that uses every character of the text.
bool ParseWholeNumber(const wxString& text, int32_t& value)
{
    const std::string utf8 = text.utf8_string();
    const char* first = utf8.data();
    const char* last = utf8.data() + utf8.size();
    // Accepts a minus and leading zeros but no plus sign or spaces. "12a" stops before the end and
    // is refused, as is a value beyond 32 bits.
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

} // namespace

char GetContainerKindLetter(int32_t kind)
{
    if (kind < 0 || static_cast<size_t>(kind) >= kKindCount) {
        return '?';
    }
    return kKindLetters[kind];
}

wxString FormatContainerNumber(int32_t number)
{
    return wxString::FromUTF8(FormatPadded(number, 3));
}

wxString FormatReferenceExtension(const wxString& extension, int32_t kind, int32_t number,
                                  int32_t entryIndex)
{
    std::string suffix = "#";
    suffix += GetContainerKindLetter(kind);
    suffix += '#';
    suffix += FormatPadded(number, 3);
    suffix += '#';
    suffix += FormatPadded(entryIndex, 5);
    suffix += '#';
    return extension + wxString::FromUTF8(suffix);
}

bool ParseFileReference(const wxString& fileName, TParsedFileReference& reference)
{
    // The extension belongs to the last component only; a dot in a directory name does not
    // start one.
    const size_t componentStart = fileName.find_last_of("/");
    const size_t dot = fileName.find_last_of('.');
    if (dot == wxString::npos || (componentStart != wxString::npos && dot < componentStart)) {
        return false;
    }
    const wxString extension = fileName.substr(dot + 1);
    const size_t length = extension.length();
    // The length test must come first, since the unsigned subtractions here and below would wrap
    // on a shorter extension.
    if (length < kSuffixLength || extension[length - 1] != '#' ||
        extension[length - kSuffixLength] != '#') {
        return false;
    }

    int32_t entryIndex = 0;
    int32_t number = 0;
    // In "png#v#-01#00012#", 16 characters long, the index starts at 10, the number at 6 and the
    // letter is at 4.
    if (!ParseWholeNumber(extension.substr(length - 6, 5), entryIndex) ||
        !ParseWholeNumber(extension.substr(length - 10, 3), number)) {
        return false;
    }
    const wxUniChar letter = extension[length - 12];
    for (size_t kind = 0; kind < kKindCount; ++kind) {
        if (letter == kKindLetters[kind]) {
            reference.entryIndex = entryIndex;
            reference.containerNumber = number;
            reference.kind = static_cast<int32_t>(kind);
            return true;
        }
    }
    return false;
}

bool ParseFileReference(const wxFileName& fileName, TParsedFileReference& reference)
{
    return ParseFileReference(fileName.GetFullPath(), reference);
}
