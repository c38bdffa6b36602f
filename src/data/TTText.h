// TTText is the typed view of a Texts record (table 14): a text held once per language, each
// language's entry a TextLanguages child in field 253. GetText picks the entry of the current
// language. A view never owns its record; the string GetText returns belongs to the entry record
// (or is a shared empty string) and stays valid until that record changes. Main thread only.
#pragma once

#include <wx/string.h>

#include "data/OrvaneObject.h"

class TTText : public TOrvaneObject
{
public:
    // A new handle on the record the handle refers to.
    explicit TTText(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // The text (field 256) of the entry whose language (field 258) is the current language; a
    // shared empty string when the text has no such entry or the view is null.
    const wxString& GetText() const;
};
