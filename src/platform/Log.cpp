#include "Log.h"

#include <wx/log.h>

namespace {

wxLogLevel ToWxLevel(TLogLevel level)
{
    switch (level) {
    case TLogLevel::Error:
        return wxLOG_Error;
    case TLogLevel::Warning:
        return wxLOG_Warning;
    case TLogLevel::Info:
        break;
    }
    return wxLOG_Info;
}

} // namespace

void InitStandardErrorLog(TLogLevel level)
{
    delete wxLog::SetActiveTarget(new wxLogStderr());
    SetLogLevel(level);
}

void SetLogLevel(TLogLevel level)
{
    wxLog::SetLogLevel(ToWxLevel(level));
}
