#include "data/TTText.h"

#include "data/CurrentLanguage.h"
#include "data/ObjectVector.h"
#include "data/TableIds.h"

namespace {

constexpr int32_t kTextEntries = 253;
constexpr int32_t kEntryText = 256;
constexpr int32_t kEntryLanguage = 258;

} // namespace

const wxString& TTText::GetText() const
{
    static const wxString kEmpty;
    if (IsNull()) {
        return kEmpty;
    }
    const int32_t languageId = GetCurrentLanguageId();
    TObjectVector entries;
    GetLinkList(kTextEntries, 0, entries);
    const wxString* text = &kEmpty;
    for (const TOrvaneObject* entry : entries) {
        if (entry->GetObjectLink().tableId != eTextLanguages) {
            continue;
        }
        const TOrvaneObject language = entry->GetLink(kEntryLanguage);
        if (!language.IsNull() && language.GetObjectLink().tableId == eLanguages &&
            language.GetObjectLink().objectId == languageId) {
            // The string lives in the entry record, which outlives the handle.
            text = &entry->GetString(kEntryText);
            break;
        }
    }
    OwnedPointerVectorClear(entries);
    return *text;
}
