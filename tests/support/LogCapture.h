// Records the messages logged while it lives, with their levels, so tests can check that an
// operation reported exactly what it should. Installs itself as the active log target and puts
// the previous one back when destroyed. Main thread only.
#pragma once

#include <string>
#include <vector>
#include <wx/log.h>

struct TLoggedMessage
{
    wxLogLevel level;
    std::string text; // UTF-8
};

// True for the line the action interpreter logs, while actions are traced, for each part it runs.
bool IsActionPartTrace(const TLoggedMessage& message);

class TLogCapture : public wxLog
{
public:
    TLogCapture();
    ~TLogCapture() override;

    const std::vector<TLoggedMessage>& Messages() const { return m_messages; }
    // True when some message at the level has exactly this text.
    bool Contains(wxLogLevel level, const std::string& text) const;
    // True when some message at the level contains this text.
    bool ContainsPart(wxLogLevel level, const std::string& part) const;
    size_t Count() const { return m_messages.size(); }
    void Clear() { m_messages.clear(); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous = nullptr;
    wxLogLevel m_previousLevel = wxLOG_Max;
    std::vector<TLoggedMessage> m_messages;
};
