#include "storage/XMLAttributeValue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <wx/log.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsEmptyRange(const char* begin, const char* end)
{
    return begin == nullptr || end == nullptr || end <= begin;
}

// Whether a decimal number that std::from_chars found out of range lies above the range (an
// infinity for atof) rather than below it (zero). The text is the number without its sign.
bool IsAboveDoubleRange(const char* text, const char* end)
{
    // The decimal exponent of the first non-zero digit, as in d.ddd x 10^exponent.
    int64_t leadingExponent = 0;
    bool foundDigit = false;
    const char* p = text;
    int64_t integerDigits = 0;
    int64_t firstNonZero = 0;
    for (; p < end && IsDigit(*p); ++p) {
        if (!foundDigit && *p != '0') {
            foundDigit = true;
            firstNonZero = integerDigits;
        }
        ++integerDigits;
    }
    if (foundDigit) {
        leadingExponent = integerDigits - 1 - firstNonZero;
    }
    if (p < end && *p == '.') {
        ++p;
        for (int64_t position = 1; p < end && IsDigit(*p); ++p, ++position) {
            if (!foundDigit && *p != '0') {
                foundDigit = true;
                leadingExponent = -position;
            }
        }
    }
    int64_t exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        // Any exponent beyond a billion decides the range alone; stop counting there.
        for (; p < end && IsDigit(*p); ++p) {
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    return foundDigit && leadingExponent + exponent > 0;
}

// Rounds to the nearest float as the hardware does, with magnitudes past the float range
// becoming infinities without an out-of-range conversion.
float ToFloat(double value)
{
    // Values from here on round up past the largest float.
    constexpr double kFirstInfinite = 0x1.ffffffp+127;
    if (std::isfinite(value) && std::fabs(value) >= kFirstInfinite) {
        const float infinity = std::numeric_limits<float>::infinity();
        return value > 0 ? infinity : -infinity;
    }
    return static_cast<float>(value);
}

// Skips leading C white space and one optional sign, as atol and atof do.
const char* SkipBlanksAndSign(const char* p, const char* end, bool& negative)
{
    while (p < end && IsCSpace(*p)) {
        ++p;
    }
    negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    return p;
}

constexpr wxUniChar::value_type kReplacementCharacter = 0xFFFD;

// Texts are read through their internal characters, one code point each.
static_assert(std::is_same_v<wxStringCharType, wchar_t> && sizeof(wchar_t) == 4);

// Writes the UTF-8 form of a code point that XML can hold (no surrogates, at most U+10FFFF).
char* PutUtf8(wxUniChar::value_type c, char* out)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Copies a short constant (an entity) and returns the end.
template <size_t N> char* PutLiteral(const char (&text)[N], char* out)
{
    std::memcpy(out, text, N - 1);
    return out + (N - 1);
}

// IsPlainXMLCharacter for the characters below 0x80, as a table.
constexpr std::array<bool, 0x80> kPlainAscii = [] {
    std::array<bool, 0x80> plain{};
    for (uint32_t c = 0; c < plain.size(); ++c) {
        plain[c] = IsPlainXMLCharacter(c);
    }
    return plain;
}();

// The characters of XML 1.0 that may appear in a document; tab, line feed and carriage return
// are escaped before this is asked.
bool IsXMLCharacter(wxUniChar::value_type c)
{
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Texts up to this length are widened on the stack; longer ones go through a heap buffer.
constexpr size_t kStackTextLength = 256;

// Widens pure ASCII bytes into the string, the characters' code points being the bytes. False,
// with the string untouched, when a byte is outside ASCII.
bool AssignAscii(const char* begin, size_t length, wxString& text, bool slashes)
{
    wchar_t stackCharacters[kStackTextLength];
    std::unique_ptr<wchar_t[]> heapCharacters;
    wchar_t* characters = stackCharacters;
    if (length > kStackTextLength) {
        heapCharacters.reset(new wchar_t[length]);
        characters = heapCharacters.get();
    }
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(begin[i]);
        if (byte >= 0x80) {
            return false;
        }
        characters[i] = slashes && byte == '\\' ? L'/' : static_cast<wchar_t>(byte);
    }
    text.assign(characters, length);
    return true;
}

// A directory taken by ParseXMLPath: its text up to and with the last slash, and the file name
// that Assign made of that text with a one-letter name.
struct TDirectoryCacheEntry
{
    bool used = false;
    std::wstring text;
    wxFileName directory;
};

constexpr size_t kDirectoryCacheSize = 64;
thread_local std::array<TDirectoryCacheEntry, kDirectoryCacheSize> t_directoryCache;

// Copies the characters from position i on that stand for themselves, up to the first one that
// does not (or the end), as bytes to out; returns the position where it stopped. Most texts are
// plain ASCII from start to end, so runs are checked eight characters at a time where SSE2 is
// available.
size_t CopyPlainRun(const wxStringCharType* characters, size_t i, size_t length, char*& out)
{
#if defined(__SSE2__)
    const __m128i belowPlain = _mm_set1_epi32(0x1F);
    const __m128i abovePlain = _mm_set1_epi32(0x7F);
    const __m128i quote = _mm_set1_epi32('"');
    const __m128i ampersand = _mm_set1_epi32('&');
    const __m128i apostrophe = _mm_set1_epi32('\'');
    const __m128i less = _mm_set1_epi32('<');
    const __m128i greater = _mm_set1_epi32('>');
    // A lane is all ones when its character lies in 0x20..0x7E and is none of the five that
    // XML escapes. Characters from 0x80000000 on compare as negative and fail the range.
    const auto plainLanes = [&](__m128i c) {
        const __m128i inRange =
            _mm_and_si128(_mm_cmpgt_epi32(c, belowPlain), _mm_cmplt_epi32(c, abovePlain));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi32(c, quote), _mm_cmpeq_epi32(c, ampersand)),
            _mm_or_si128(_mm_cmpeq_epi32(c, apostrophe),
                         _mm_or_si128(_mm_cmpeq_epi32(c, less), _mm_cmpeq_epi32(c, greater))));
        return _mm_andnot_si128(special, inRange);
    };
    while (i + 8 <= length) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters + i));
        const __m128i second =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters + i + 4));
        const __m128i plain = _mm_and_si128(plainLanes(first), plainLanes(second));
        if (_mm_movemask_epi8(plain) != 0xFFFF) {
            break;
        }
        // All eight lie in 0x20..0x7E, so the saturating packs keep them as they are.
        const __m128i words = _mm_packs_epi32(first, second);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
        out += 8;
        i += 8;
    }
#endif
    for (; i < length; ++i) {
        const auto c = static_cast<wxUniChar::value_type>(characters[i]);
        if (c >= kPlainAscii.size() || !kPlainAscii[c]) {
            break;
        }
        *out++ = static_cast<char>(c);
    }
    return i;
}

} // namespace

TXMLAttributeValue TXMLAttributeValue::FromInt(int32_t value)
{
    TXMLAttributeValue result;
    result.m_integer = value;
    result.m_kind = eInteger;
    return result;
}

TXMLAttributeValue TXMLAttributeValue::FromString(const wxString& value)
{
    TXMLAttributeValue result;
    result.m_text = value;
    result.m_kind = eString;
    return result;
}

TXMLAttributeValue TXMLAttributeValue::FromBool(bool value)
{
    TXMLAttributeValue result;
    result.m_flag = value;
    result.m_kind = eBool;
    return result;
}

TXMLAttributeValue TXMLAttributeValue::FromFloat(float value)
{
    TXMLAttributeValue result;
    result.m_number = value;
    result.m_kind = eFloat;
    return result;
}

TXMLAttributeValue TXMLAttributeValue::FromPath(const wxFileName& value)
{
    TXMLAttributeValue result;
    GetXMLPathText(value, result.m_pathText);
    if (!result.m_pathText.empty()) {
        result.m_path = std::make_shared<const wxFileName>(value);
    }
    result.m_kind = ePath;
    return result;
}

const wxFileName& TXMLAttributeValue::GetPath() const
{
    static const wxFileName empty;
    return m_path != nullptr ? *m_path : empty;
}

wxString TXMLAttributeValue::ToText() const
{
    switch (m_kind) {
    case eInteger: {
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), m_integer).ptr;
        return wxString::FromAscii(buffer, static_cast<size_t>(end - buffer));
    }
    case eString:
        return EscapeXMLText(m_text);
    case eBool:
        return m_flag ? wxString("T") : wxString("F");
    case eFloat: {
        // printf's "%f" promotes the float to double and writes six decimals; to_chars with
        // fixed precision 6 gives the same bytes without looking at the locale. The largest
        // float takes 39 digits, the point, six decimals and a sign.
        char buffer[64];
        const auto result =
            std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(m_number),
                          std::chars_format::fixed, 6);
        return wxString::FromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
    }
    case ePath:
        return EscapeXMLText(m_pathText);
    }
    return wxString();
}

wxString EscapeXMLText(const wxString& text)
{
    std::string escaped;
    AppendEscapedXMLText(text, escaped);
    return wxString::FromUTF8(escaped.data(), escaped.size());
}

void GetXMLPathText(const wxFileName& path, wxString& text)
{
    text.clear();
    VisitXMLPathText(path, [&text](const wxStringCharType* characters, size_t length) {
        text.append(characters, length);
    });
}

void AppendEscapedXMLText(const wxString& text, std::string& utf8)
{
    // The room for the worst case is taken slice by slice, so a long text does not take six
    // times its length at once.
    constexpr size_t kSlice = 4096;
    const wxStringCharType* characters = text.wx_str();
    size_t rest = text.length();
    unsigned replaced = 0;
    while (rest > 0) {
        const size_t slice = std::min(rest, kSlice);
        const size_t start = utf8.size();
        utf8.resize(start + slice * kMaxEscapedCharacterBytes);
        const char* end = EscapeXMLCharacters(characters, slice, utf8.data() + start, replaced);
        utf8.resize(static_cast<size_t>(end - utf8.data()));
        characters += slice;
        rest -= slice;
    }
    WarnAboutReplacedXMLCharacters(replaced);
}

char* EscapeXMLCharacters(const wxStringCharType* characters, size_t length, char* out,
                          unsigned& replaced)
{
    // One pass gives the same text as replacing "&" first and then the others. Line breaks and
    // tabs become character references because a parser turns literal ones in an attribute
    // value into blanks; characters XML 1.0 cannot hold at all would make the whole document
    // unreadable and become U+FFFD instead.
    size_t i = 0;
    while (i < length) {
        i = CopyPlainRun(characters, i, length, out);
        if (i == length) {
            break;
        }
        // The character that ended the run needs escaping or encoding.
        const auto c = static_cast<wxUniChar::value_type>(characters[i++]);
        switch (c) {
        case '&':
            out = PutLiteral("&amp;", out);
            continue;
        case '<':
            out = PutLiteral("&lt;", out);
            continue;
        case '>':
            out = PutLiteral("&gt;", out);
            continue;
        case '"':
            out = PutLiteral("&quot;", out);
            continue;
        case '\'':
            out = PutLiteral("&apos;", out);
            continue;
        case '\n':
            out = PutLiteral("&#10;", out);
            continue;
        case '\r':
            out = PutLiteral("&#13;", out);
            continue;
        case '\t':
            out = PutLiteral("&#9;", out);
            continue;
        default:
            break;
        }
        if (IsXMLCharacter(c)) {
            out = PutUtf8(c, out);
        } else {
            out = PutUtf8(kReplacementCharacter, out);
            ++replaced;
        }
    }
    return out;
}

void WarnAboutReplacedXMLCharacters(unsigned count)
{
    if (count > 0) {
        wxLogWarning("Writing a text as XML replaced %u characters that XML cannot hold with "
                     "U+FFFD.",
                     count);
    }
}

bool ParseXMLBool(const char* begin, const char* end)
{
    return !IsEmptyRange(begin, end) && end - begin == 1 && (*begin == 'T' || *begin == 't');
}

int32_t ParseXMLInt(const char* begin, const char* end)
{
    if (IsEmptyRange(begin, end)) {
        return 0;
    }
    bool negative = false;
    const char* p = SkipBlanksAndSign(begin, end, negative);
    // Unsigned arithmetic wraps, so the result is the value modulo 2^32 for any digit count.
    uint32_t value = 0;
    for (; p < end && IsDigit(*p); ++p) {
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<int32_t>(value);
}

float ParseXMLFloat(const char* begin, const char* end)
{
    if (IsEmptyRange(begin, end)) {
        return 0.0f;
    }
    bool negative = false;
    const char* p = SkipBlanksAndSign(begin, end, negative);
    // std::from_chars takes a minus sign itself; the sign is already consumed, so a second one
    // means there is no number, as for atof.
    if (p < end && (*p == '+' || *p == '-')) {
        return 0.0f;
    }
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) {
        return 0.0f;
    }
    if (result.ec == std::errc::result_out_of_range) {
        value = IsAboveDoubleRange(p, result.ptr) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return ToFloat(negative ? -value : value);
}

void ParseXMLText(const char* begin, const char* end, wxString& text)
{
    if (IsEmptyRange(begin, end)) {
        text.clear();
        return;
    }
    // Almost every text of a project is ASCII, which needs no decoder.
    const size_t length = static_cast<size_t>(end - begin);
    if (!AssignAscii(begin, length, text, false)) {
        text = wxString::FromUTF8(begin, length);
    }
}

void ParseXMLPath(const char* begin, const char* end, wxFileName& path)
{
    if (IsEmptyRange(begin, end)) {
        path.Clear();
        return;
    }
    wxString text;
    const size_t length = static_cast<size_t>(end - begin);
    if (!AssignAscii(begin, length, text, true)) {
        text = wxString::FromUTF8(begin, length);
        text.Replace("\\", "/");
    }
    // Splitting the directory into its parts is the larger part of taking a path, and the paths
    // of a project come in groups of one directory (the frames of an animation, the speech of a
    // language), so each thread keeps the directories it took last. Assign splits the text at
    // its last slash and the name part alone decides the name and the extension, so a copy of
    // the directory with the name set is the same file name as Assign makes of the whole text.
    const std::wstring_view whole(text.wx_str(), text.length());
    const size_t slash = whole.rfind(L'/');
    if (slash == std::wstring_view::npos || slash + 1 == whole.size()) {
        path.Assign(text);
        return;
    }
    const std::wstring_view directory = whole.substr(0, slash + 1);
    TDirectoryCacheEntry& entry =
        t_directoryCache[std::hash<std::wstring_view>{}(directory) % kDirectoryCacheSize];
    if (!entry.used || entry.text != directory) {
        entry.text.assign(directory);
        entry.directory.Assign(wxString(directory.data(), directory.size()) + "x");
        entry.used = true;
    }
    const bool followLinks = path.ShouldFollowLink();
    path = entry.directory;
    if (!followLinks) {
        path.DontFollowLink();
    }
    path.SetFullName(wxString(whole.data() + slash + 1, whole.size() - slash - 1));
}
