#include "script/LuaText.h"

#include <charconv>
#include <cmath>
#include <limits>

wxString LuaTextToString(const char* text, size_t length)
{
    if (length == 0) {
        return wxString();
    }
    wxString result = wxString::FromUTF8(text, length);
    if (result.empty()) {
        result = wxString(text, wxConvISO8859_1, length);
    }
    return result;
}

std::string StringToLuaText(const wxString& text)
{
    return text.utf8_string();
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
