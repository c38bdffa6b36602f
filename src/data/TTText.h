// TTText is the typed view of a Texts record (table 14): a text held once per language, each
// language's entry a TextLanguages child in field 253. GetText picks the entry of the current
// language; GetTextAndSpeech also picks the speech, whose language a script may choose through
// the speech-language hook. The data model links no script code: the script host installs the
// resolver that calls the hook. A view never owns its record; the string GetText returns belongs
// to the entry record (or is a shared empty string) and stays valid until that record changes.
// Main thread only.
#pragma once

#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/OrvaneObject.h"
#include "data/TTTextLanguage.h"

// Calls the script function of the name with the language id and answers the language the
// speech is to be in; -1 keeps the current language.
using TSpeechLanguageResolver = int32_t (*)(const wxString& name, int32_t languageId);
// Installs the resolver (null: none, the current language speaks).
void SetSpeechLanguageResolver(TSpeechLanguageResolver resolver);

class TTText : public TOrvaneObject
{
public:
    // The null view.
    TTText() = default;
    // A new handle on the record the handle refers to.
    explicit TTText(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // The first entry, in list order, whose language (field 258) is the current language, or the
    // language of the object id; a null view when there is none.
    TTTextLanguage GetCurrentLanguageEntry() const;
    TTTextLanguage GetLanguageEntry(int32_t languageId) const;
    // The text (field 256) of the current language's entry; a shared empty string when the text
    // has no such entry or the view is null.
    const wxString& GetText() const;
    // GetText of a Texts record or a handle on one, without a view; the shared empty string for
    // null.
    static const wxString& GetTextOf(const TOrvaneObject* text);
    // The current language's text, and the speech file (field 257) of the entry the speech hook
    // chooses, else of the current language's entry; empty when the entry is missing.
    void GetTextAndSpeech(wxString& text, wxFileName& speech) const;
};
