// The typed value of one XML attribute and the text it is written as, and the parsers that turn
// attribute text back into values. Numbers use the C conventions (a point as decimal separator)
// whatever the process locale is, and the locale is never changed. Plain values; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <wx/filename.h>
#include <wx/string.h>

class TXMLAttributeValue
{
public:
    enum TKind : int32_t
    {
        eInteger = 1,
        eString = 2,
        eBool = 3,
        eFloat = 4,
        ePath = 5
    };

    static TXMLAttributeValue FromInt(int32_t value);
    static TXMLAttributeValue FromString(const wxString& value);
    static TXMLAttributeValue FromBool(bool value);
    static TXMLAttributeValue FromFloat(float value);
    // The path stays empty when the file name is empty.
    static TXMLAttributeValue FromPath(const wxFileName& value);

    // The attribute text: "%d" integers, escaped strings, "T"/"F", "%f" floats, escaped full paths.
    wxString ToText() const;

    TKind GetKind() const { return m_kind; }
    int32_t GetInt() const { return m_integer; }
    const wxString& GetString() const { return m_text; }
    bool GetBool() const { return m_flag; }
    float GetFloat() const { return m_number; }
    const wxFileName& GetPath() const;
    // The full path of a path value as it is written (before escaping); empty for other kinds.
    const wxString& GetPathText() const { return m_pathText; }

private:
    int32_t m_integer = 0;
    wxString m_text;
    bool m_flag = false;
    float m_number = 0.0f;
    // Only path values hold a file name: making and freeing an empty one for every other value
    // cost more than writing the value.
    std::shared_ptr<const wxFileName> m_path;
    wxString m_pathText;
    TKind m_kind = eInteger;
};

// Replaces & < > " and ' by their XML entities, "&" first so nothing is replaced twice; line
// feed, carriage return and tab by character references, so a parser does not turn them into
// blanks; and characters XML cannot hold by U+FFFD, with one warning.
wxString EscapeXMLText(const wxString& text);
// The same escaping, appended to the string as UTF-8.
void AppendEscapedXMLText(const wxString& text, std::string& utf8);
// Whether the character stands for itself in an attribute value: printable ASCII except the five
// that XML escapes.
constexpr bool IsPlainXMLCharacter(uint32_t c)
{
    return c >= 0x20 && c <= 0x7E && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}
// The most bytes one character can become when escaped ("&quot;" and "&apos;").
inline constexpr size_t kMaxEscapedCharacterBytes = 6;
// The escaping of the characters [characters, characters + length) as UTF-8 into out, which must
// have room for kMaxEscapedCharacterBytes per character; returns the end of what was written.
// The count of characters replaced by U+FFFD is added to replaced, and the caller warns once
// per text with WarnAboutReplacedXMLCharacters. This is the writers' way.
char* EscapeXMLCharacters(const wxStringCharType* characters, size_t length, char* out,
                          unsigned& replaced);
// The warning about characters that XML cannot hold; nothing for a count of 0.
void WarnAboutReplacedXMLCharacters(unsigned count);

// The full path of the file name as wxFileName::GetFullPath gives it in the native format, into
// the string, whose storage is reused.
void GetXMLPathText(const wxFileName& path, wxString& text);

// The same text handed piece by piece to put(const wxStringCharType* characters, size_t length),
// so that a writer can escape it without assembling it first.
template <typename TPut> void VisitXMLPathText(const wxFileName& path, TPut&& put)
{
    // Volumes belong to other systems' names; GetFullPath knows how to write them.
    if (path.HasVolume()) {
        const wxString full = path.GetFullPath();
        put(full.wx_str(), full.length());
        return;
    }
    // What GetFullPath assembles: an absolute name starts with the separator, each directory
    // ends with one, then the name and, when the name has one, the extension after a dot.
    static const auto separator =
        static_cast<wxStringCharType>(wxFileName::GetPathSeparator().GetValue());
    static const auto dot = static_cast<wxStringCharType>('.');
    if (path.IsAbsolute()) {
        put(&separator, 1);
    }
    for (const wxString& directory : path.GetDirs()) {
        put(directory.wx_str(), directory.length());
        put(&separator, 1);
    }
    const wxString name = path.GetName();
    put(name.wx_str(), name.length());
    if (path.HasExt()) {
        put(&dot, 1);
        const wxString extension = path.GetExt();
        put(extension.wx_str(), extension.length());
    }
}

// Parsers of attribute text. Each takes the attribute's UTF-8 bytes as [begin, end), not
// terminated by a NUL; a null or reversed range counts as empty. They never fail: text that is
// not a value of the kind reads as false, 0 or 0.0.

// True exactly for the one-character texts "T" and "t".
bool ParseXMLBool(const char* begin, const char* end);
// Like atol: leading white space, an optional sign, then decimal digits up to the first other
// character (none give 0). The value wraps to 32 bits, however many digits there are.
int32_t ParseXMLInt(const char* begin, const char* end);
// Like atof in the C locale: leading white space, an optional sign, a decimal number with an
// optional exponent, "inf" or "nan"; the longest such prefix counts, nothing gives 0. Too large
// magnitudes give an infinity, too small ones zero.
float ParseXMLFloat(const char* begin, const char* end);
// Decodes the UTF-8 text into the string (the string's storage is reused); text that is not
// valid UTF-8 gives an empty string, as wxString::FromUTF8 does.
void ParseXMLText(const char* begin, const char* end, wxString& text);
// Decodes the text, turns every backslash into "/" (files written on Windows use backslashes) and
// takes the result as a full path; an empty text gives an empty path.
void ParseXMLPath(const char* begin, const char* end, wxFileName& path);
