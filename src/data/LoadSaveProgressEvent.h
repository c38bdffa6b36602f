// The progress event of loading and saving a project: the step's text ("ProgressLoad%s",
// "ProgressSave%s", ...; the receiver formats it), the table the step is at (-1 the game record,
// -2 none) and a flag that says whether the table counts. Senders post it with
// wxEvtHandler::AddPendingEvent, which queues a clone that then belongs to the receiver.
// Made and posted on the main thread.
#pragma once

#include <cstdint>
#include <wx/event.h>
#include <wx/string.h>

class LoadSaveProgressEvent;

// The event type, obtained from wxNewEventType when the program starts; handlers bind to it.
wxDECLARE_EVENT(kEvtLoadSaveProgress, LoadSaveProgressEvent);
// The same event type as a plain value, for constructing events.
wxEventType GetLoadSaveProgressEventType();

class LoadSaveProgressEvent : public wxEvent
{
public:
    // An empty text, table id -2 and a clear flag.
    explicit LoadSaveProgressEvent(wxEventType eventType = kEvtLoadSaveProgress, int id = -1);
    LoadSaveProgressEvent(const LoadSaveProgressEvent& other) = default;
    ~LoadSaveProgressEvent() override = default;

    // A new event with the same type, text, table id and flag; the caller owns it.
    wxEvent* Clone() const override;

    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    int32_t GetTableId() const { return m_tableId; }
    void SetTableId(int32_t tableId) { m_tableId = tableId; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

private:
    wxString m_text;
    int32_t m_tableId = -2;
    bool m_flag = false;
};
