#include "platform/SystemLanguage.h"

#include <wx/intl.h>
#include <wx/utils.h>

namespace {

// The first locale setting of the environment that is set and not empty.
wxString ReadLocaleSetting()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        wxString value;
        if (wxGetEnv(name, &value) && !value.empty()) {
            return value;
        }
    }
    return wxString();
}

} // namespace

wxString GetSystemLanguageName()
{
    // Only the static queries of the language table: a wxLocale object would switch the C
    // library's locale, and the system's language query answers only for installed locales.
    wxString setting = ReadLocaleSetting().BeforeFirst('.').BeforeFirst('@');
    int language = wxLANGUAGE_UNKNOWN;
    if (setting.empty() || setting == "C" || setting == "POSIX") {
        language = wxLocale::GetSystemLanguage();
    } else {
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(setting.BeforeFirst('_'));
        if (info != nullptr) {
            language = info->Language;
        }
    }
    if (language == wxLANGUAGE_UNKNOWN || language == wxLANGUAGE_DEFAULT) {
        return "unknown";
    }
    const wxString name = wxLocale::GetLanguageName(language);
    return name.empty() ? wxString("unknown") : name;
}
