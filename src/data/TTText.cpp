#include "data/TTText.h"

#include "data/CurrentLanguage.h"
#include "data/ObjectVector.h"
#include "data/TableIds.h"

namespace {

constexpr int32_t kTextEntries = 253;
constexpr int32_t kEntryText = 256;
constexpr int32_t kEntrySpeech = 257;
constexpr int32_t kEntryLanguage = 258;

TSpeechLanguageResolver g_speechLanguageResolver = nullptr;

} // namespace

void SetSpeechLanguageResolver(TSpeechLanguageResolver resolver)
{
    g_speechLanguageResolver = resolver;
}

TTTextLanguage TTText::GetLanguageEntry(int32_t languageId) const
{
    TTTextLanguage found;
    if (IsNull()) {
        return found;
    }
    TObjectVector entries;
    GetLinkList(kTextEntries, 0, entries);
    for (const TOrvaneObject* entry : entries) {
        if (entry->GetObjectLink().tableId != eTextLanguages) {
            continue;
        }
        const TOrvaneObject language = entry->GetLink(kEntryLanguage);
        if (!language.IsNull() && language.GetObjectLink().tableId == eLanguages &&
            language.GetObjectLink().objectId == languageId) {
            found.Assign(entry);
            break;
        }
    }
    OwnedPointerVectorClear(entries);
    return found;
}

TTTextLanguage TTText::GetCurrentLanguageEntry() const
{
    return GetLanguageEntry(GetCurrentLanguageId());
}

const wxString& TTText::GetText() const
{
    static const wxString kEmpty;
    const TTTextLanguage entry = GetCurrentLanguageEntry();
    // The string lives in the entry record, which outlives the handle.
    return entry.IsNull() ? kEmpty : entry.GetString(kEntryText);
}

void TTText::GetTextAndSpeech(wxString& text, wxFileName& speech) const
{
    const TTTextLanguage current = GetCurrentLanguageEntry();
    text = current.IsNull() ? wxString() : current.GetString(kEntryText);
    TTTextLanguage spoken = current;
    const wxString& hook = GetSpeechLanguageHook();
    if (!hook.empty() && g_speechLanguageResolver != nullptr) {
        const int32_t language = g_speechLanguageResolver(hook, GetCurrentLanguageId());
        if (language != -1) {
            spoken = GetLanguageEntry(language);
        }
    }
    speech = spoken.IsNull() ? wxFileName() : spoken.GetPath(kEntrySpeech);
}
