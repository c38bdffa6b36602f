#include "Environment.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <wx/log.h>

namespace {

// The value of each variable that was last warned about. The player reads some variables more
// than once in a start (the user's directory is asked for by the game file's opening and by the
// start-up), and one warning is enough while the variable keeps the value. Never deleted, so that
// a reading during the process's exit finds it.
struct TWarnedValues
{
    std::mutex lock;
    std::map<std::string, std::string> values;
};

TWarnedValues& WarnedValues()
{
    static TWarnedValues* const warned = new TWarnedValues();
    return *warned;
}

// True when the variable's value is to be warned about, which it then counts as: it differs from
// the value last warned about, or the variable was read with a usable value in between.
bool IsNewWarning(const char* name, const char* bytes)
{
    TWarnedValues& warned = WarnedValues();
    const std::lock_guard<std::mutex> lock(warned.lock);
    const auto [entry, added] = warned.values.try_emplace(name, bytes);
    if (!added && entry->second == bytes) {
        return false;
    }
    entry->second = bytes;
    return true;
}

// The variable was read with a usable value, or none: a value that cannot be used is new again.
void ForgetWarning(const char* name)
{
    TWarnedValues& warned = WarnedValues();
    const std::lock_guard<std::mutex> lock(warned.lock);
    warned.values.erase(name);
}

// What a sequence's first byte says: how many continuation bytes follow, the smallest code point
// that the sequence may encode (a smaller one would be an overlong form) and the byte's own bits
// of the code point. A byte that cannot start a sequence has -1 continuations.
struct TLead
{
    int continuations;
    char32_t minimum;
    char32_t bits;
};

TLead ReadLead(unsigned char byte)
{
    if (byte < 0x80) {
        return {0, 0, byte};
    }
    if ((byte & 0xE0) == 0xC0) {
        return {1, 0x80, static_cast<char32_t>(byte & 0x1F)};
    }
    if ((byte & 0xF0) == 0xE0) {
        return {2, 0x800, static_cast<char32_t>(byte & 0x0F)};
    }
    if ((byte & 0xF8) == 0xF0) {
        return {3, 0x10000, static_cast<char32_t>(byte & 0x07)};
    }
    return {-1, 0, 0};
}

} // namespace

bool DecodeUtf8(const char* bytes, wxString& text)
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    std::wstring decoded;
    bool valid = true;
    while (*at != 0) {
        const TLead lead = ReadLead(*at);
        char32_t code = lead.bits;
        int taken = 1;
        bool fits = lead.continuations >= 0;
        for (int i = 1; fits && i <= lead.continuations; ++i) {
            fits = (at[i] & 0xC0) == 0x80;
            code = (code << 6) | (at[i] & 0x3F);
            taken = i + 1;
        }
        // Overlong forms, UTF-16 surrogates and code points beyond Unicode are not UTF-8 either.
        fits = fits && code >= lead.minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (fits) {
            decoded.push_back(static_cast<wchar_t>(code));
            at += taken;
        } else {
            // Only the lead byte is replaced: the bytes after it get their own chance to start a
            // character, as a reader that resynchronises would see them.
            decoded.push_back(static_cast<wchar_t>(0xFFFD));
            valid = false;
            ++at;
        }
    }
    text = wxString(decoded);
    return valid;
}

wxString ReadEnvironmentDirectory(const char* name, const std::function<wxString()>& filesInstead)
{
    const char* bytes = std::getenv(name);
    if (bytes == nullptr || *bytes == '\0') {
        ForgetWarning(name);
        return wxString();
    }
    // What the warning adds: where the user's files go instead.
    const auto instead = [&filesInstead] {
        return filesInstead
                   ? wxString::Format(" The user's files go below '%s' instead.", filesInstead())
                   : wxString();
    };
    wxString value;
    if (!DecodeUtf8(bytes, value)) {
        if (IsNewWarning(name, bytes)) {
            wxLogWarning("The environment variable %s ('%s') is not valid UTF-8 and is ignored.%s",
                         name, value, instead());
        }
        return wxString();
    }
    if (!value.StartsWith("/")) {
        if (IsNewWarning(name, bytes)) {
            wxLogWarning(
                "The environment variable %s ('%s') is not an absolute path and is ignored.%s",
                name, value, instead());
        }
        return wxString();
    }
    ForgetWarning(name);
    while (value.length() > 1 && value.EndsWith("/")) {
        value.RemoveLast();
    }
    return value;
}
