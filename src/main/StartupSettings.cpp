#include "StartupSettings.h"

namespace {

// Reads decimal digits from the position on; false when there are none or the number is 0 or
// beyond the largest. Stops at the first character that is not a digit.
bool ParseDimension(const wxString& text, size_t& position, int32_t& value,
                    int32_t largest = kMaxWindowDimension)
{
    int64_t number = 0;
    const size_t start = position;
    while (position < text.length() && text[position] >= '0' && text[position] <= '9') {
        number = number * 10 + (text[position] - '0');
        if (number > largest) {
            return false;
        }
        ++position;
    }
    if (position == start || number == 0) {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

} // namespace

bool ParseWindowSize(const wxString& text, TWindowSize& size)
{
    size_t position = 0;
    TWindowSize parsed;
    if (!ParseDimension(text, position, parsed.width) || position >= text.length() ||
        text[position] != 'x') {
        return false;
    }
    ++position;
    if (!ParseDimension(text, position, parsed.height) || position != text.length()) {
        return false;
    }
    size = parsed;
    return true;
}

bool ParseScriptMemoryLimit(const wxString& text, int32_t& megabytes)
{
    size_t position = 0;
    int32_t parsed = 0;
    if (!ParseDimension(text, position, parsed, kMaxScriptMemoryLimitMb) ||
        position != text.length()) {
        return false;
    }
    megabytes = parsed;
    return true;
}
