/*
 * Holds the language id and the hook name as process-wide state behind plain setters and getters.
 */
#include "data/CurrentLanguage.h"

#include "data/OrvaneObject.h"
#include "data/TableIds.h"

namespace {

int32_t g_currentLanguageId = -1;

wxString& SpeechLanguageHookName()
{
    // A function-local static is constructed on first use, so callers get a built string whatever
    // the static initialisation order.
    static wxString name;
    return name;
}

} // namespace

void SetCurrentLanguage(const TOrvaneObject& record)
{
    if (record.IsNull() || record.GetObjectLink().tableId != eLanguages) {
        return;
    }
    g_currentLanguageId = record.GetObjectLink().objectId;
}

int32_t GetCurrentLanguageId()
{
    return g_currentLanguageId;
}

void SetSpeechLanguageHook(const wxString& name)
{
    SpeechLanguageHookName() = name;
}

const wxString& GetSpeechLanguageHook()
{
    return SpeechLanguageHookName();
}
