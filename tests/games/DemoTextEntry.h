// The wording of a demo text record in one language, for the tests that read the demo's texts.
#pragma once

#include <cstdint>
#include <string>

#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"

// The text's entry in the language ("English" or "Deutsch"); empty without one.
inline std::string DemoTextEntry(const TOrvaneObject& text, const char* language)
{
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 1, entries);
    std::string wording;
    for (const TOrvaneObject* entry : entries) {
        if (entry->GetLink(kEntryLanguage).GetName() == language) {
            wording = entry->GetString(kEntryText).utf8_string();
        }
    }
    OwnedPointerVectorClear(entries);
    return wording;
}
