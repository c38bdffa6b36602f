// The wording of a demo text record in one language, for the tests that read the demo's texts.
#pragma once

#include <cstdint>
#include <string>

#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "support/FieldIds.h"

// The text's entry in the language ("English" or "Deutsch"); empty without one.
inline std::string DemoTextEntry(const TOrvaneObject& text, const char* language)
{
    // An entry's language (field 258); the tests' field names do not hold it.
    constexpr int32_t kLanguageOfEntry = 258;
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 1, entries);
    std::string wording;
    for (const TOrvaneObject* entry : entries) {
        if (entry->GetLink(kLanguageOfEntry).GetName() == language) {
            wording = entry->GetString(kEntryText).utf8_string();
        }
    }
    OwnedPointerVectorClear(entries);
    return wording;
}
