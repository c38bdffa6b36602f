#include "script/LuaText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

size_t LuaTextHeadLength(const char* text, size_t length, size_t room)
{
    if (length <= room) {
        return length;
    }
    const auto continues = [text](size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    size_t cut = room;
    // A character has at most three bytes after its first.
    for (int step = 0; step < 3 && cut > 0 && continues(cut); ++step) {
        --cut;
    }
    return continues(cut) ? room : cut;
}

wxString LuaTextToString(const char* text, size_t length)
{
    if (length == 0) {
        return wxString();
    }
    // Names, keys and numbers are nearly always ASCII, which needs no decoder.
    size_t ascii = 0;
    while (ascii < length && static_cast<unsigned char>(text[ascii]) < 0x80) {
        ++ascii;
    }
    if (ascii == length) {
        wchar_t buffer[64];
        if (length <= std::size(buffer)) {
            std::copy(text, text + length, buffer);
            return wxString(buffer, length);
        }
        return wxString(std::wstring(text, text + length));
    }
    wxString result = wxString::FromUTF8(text, length);
    if (result.empty()) {
        result = wxString(text, wxConvISO8859_1, length);
    }
    return result;
}

std::string StringToLuaText(const wxString& text)
{
    // Scripts and names are mostly ASCII, and the engine converts whole scripts, so the common
    // code points are encoded here; anything unusual (surrogates, values beyond Unicode) is left
    // to the library.
    const wchar_t* characters = text.wc_str();
    const size_t length = text.length();
    std::string bytes;
    bytes.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const auto code = static_cast<uint32_t>(characters[i]);
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000 && (code < 0xD800 || code > 0xDFFF)) {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code >= 0x10000 && code <= 0x10FFFF) {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            return text.utf8_string();
        }
    }
    return bytes;
}

wxFileName LuaTextToPath(const wxString& text)
{
    wxString path = text;
    path.Replace("\\", "/");
    return wxFileName(path, wxPATH_UNIX);
}

wxString PathToLuaText(const wxFileName& path)
{
    return path.GetFullPath(wxPATH_UNIX);
}

namespace {

int32_t ClampToInt(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

} // namespace

int32_t LuaNumberToIntRounded(double value)
{
    // The default rounding mode rounds halves to the even neighbour.
    return ClampToInt(std::nearbyint(value));
}

int32_t LuaNumberToIntTruncated(double value)
{
    return ClampToInt(std::trunc(value));
}

std::string FormatLuaNumber(double value)
{
    // to_chars with a precision writes as printf's "%.14g" does in the C locale, whatever the
    // process's locale is.
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 14);
    return std::string(buffer, result.ptr);
}
