/*
 * Looks up a text's entry for a language and reads its string or speech path. Each lookup ends in
 * FindEntry, with the current language's id unless the caller or the resolver gives another. The
 * resolver is one global pointer shared by all texts.
 */
#include "data/TTText.h"

#include "data/CurrentLanguage.h"
#include "data/FieldsTexts.h"
#include "data/TableIds.h"

namespace {

TSpeechLanguageResolver g_speechLanguageResolver = nullptr;

// The first entry of the text record, in list order, whose language is the language; null when
// there is none. Read without a handle per entry: texts are read for every line shown.
const TOrvaneObject* FindEntry(const TOrvaneObject& text, int32_t languageId)
{
    return text.FindLinkedRecord(kTextEntries, [languageId](const TOrvaneObject& entry) {
        // Object ids are unique only within a table, so the table id is compared too, here and for
        // the language below.
        if (entry.GetObjectLink().tableId != eTextLanguages) {
            return false;
        }
        const TOrvaneObject* language = entry.GetLinkedRecord(kEntryLanguage);
        return language != nullptr && language->GetObjectLink().tableId == eLanguages &&
               language->GetObjectLink().objectId == languageId;
    });
}

} // namespace

void SetSpeechLanguageResolver(TSpeechLanguageResolver resolver)
{
    g_speechLanguageResolver = resolver;
}

TTTextLanguage TTText::GetLanguageEntry(int32_t languageId) const
{
    TTTextLanguage found;
    found.Assign(FindEntry(*this, languageId));
    return found;
}

TTTextLanguage TTText::GetCurrentLanguageEntry() const
{
    return GetLanguageEntry(GetCurrentLanguageId());
}

const wxString& TTText::GetText() const
{
    return GetTextOf(this);
}

const wxString& TTText::GetTextOf(const TOrvaneObject* text)
{
    // Static, so that the returned reference outlives the call.
    static const wxString kEmpty;
    const TOrvaneObject* entry =
        text != nullptr ? FindEntry(*text, GetCurrentLanguageId()) : nullptr;
    return entry == nullptr ? kEmpty : entry->GetString(kEntryText);
}

void TTText::GetTextAndSpeech(wxString& text, wxFileName& speech) const
{
    const TTTextLanguage current = GetCurrentLanguageEntry();
    text = current.IsNull() ? wxString() : current.GetString(kEntryText);
    TTTextLanguage spoken = current;
    const wxString& hook = GetSpeechLanguageHook();
    if (!hook.empty() && g_speechLanguageResolver != nullptr) {
        const int32_t language = g_speechLanguageResolver(hook, GetCurrentLanguageId());
        // Any other id replaces the entry even when the text has none for it: with current
        // language 0 and answer 2, a text without an entry for 2 still gives its string in 0 but
        // an empty speech file.
        if (language != -1) {
            spoken = GetLanguageEntry(language);
        }
    }
    speech = spoken.IsNull() ? wxFileName() : spoken.GetPath(kEntrySpeech);
}
