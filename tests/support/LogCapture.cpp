/*
 * Collects wxLog records in memory while a capture is the active target, and searches them by
 * level and text. Construction and destruction swap the global target and level, so nested
 * captures must end in reverse order.
 */
#include "LogCapture.h"

TLogCapture::TLogCapture()
{
    m_previousLevel = wxLog::GetLogLevel();
    wxLog::SetLogLevel(wxLOG_Max);
    m_previous = wxLog::SetActiveTarget(this);
}

TLogCapture::~TLogCapture()
{
    wxLog::SetActiveTarget(m_previous);
    wxLog::SetLogLevel(m_previousLevel);
}

bool TLogCapture::Contains(wxLogLevel level, const std::string& text) const
{
    for (const TLoggedMessage& message : m_messages) {
        if (message.level == level && message.text == text) {
            return true;
        }
    }
    return false;
}

bool TLogCapture::ContainsPart(wxLogLevel level, const std::string& part) const
{
    for (const TLoggedMessage& message : m_messages) {
        if (message.level == level && message.text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Overriding this step rather than the text output keeps the level beside the message and leaves
// out the time stamp that wxLog would put in front.
void TLogCapture::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&)
{
    m_messages.push_back({level, message.utf8_string()});
}

bool IsActionPartTrace(const TLoggedMessage& message)
{
    return message.level == wxLOG_Message && message.text.starts_with("Action \"") &&
           message.text.find(") runs part ") != std::string::npos;
}
