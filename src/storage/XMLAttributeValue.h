// The typed value of one XML attribute and the text it is written as. Numbers use the C
// conventions (a point as decimal separator) whatever the process locale is.
// Plain value; any thread.
#pragma once

#include <cstdint>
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
    const wxFileName& GetPath() const { return m_path; }

private:
    int32_t m_integer = 0;
    wxString m_text;
    bool m_flag = false;
    float m_number = 0.0f;
    wxFileName m_path;
    TKind m_kind = eInteger;
};

// Replaces & < > " and ' by their XML entities, "&" first so nothing is replaced twice.
wxString EscapeXMLText(const wxString& text);
