#include "game/Action.h"

#include <wx/log.h>

#include "control/GameControl.h"
#include "data/FieldsActions.h"
#include "game/TraceFlags.h"

TGAction::TGAction(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAction)
    : TSAction(activeRecord), m_dataAction(dataAction)
{
    m_pauseStopwatch.Restart();
    SetName(m_dataAction.GetName());
}

TGAction::~TGAction()
{
    // A savegame's load may have deleted the record already; the handle is null then, and the
    // record read in its place stays.
    Delete();
}

wxString TGAction::Describe() const
{
    return wxString::Format("\"%s\" (active id: %d, data id: %d)", GetName(),
                            GetObjectLink().objectId, m_dataAction.GetObjectLink().objectId);
}

void TGAction::Continue()
{
    if (!m_suspended || m_stopped) {
        return;
    }
    m_suspended = false;
    if (IsTracingActions()) {
        wxLogMessage("%s", Describe());
    }
    if (GetBool(kActivePausing)) {
        // The time in the menu is not pause time.
        m_pauseStopwatch.Shift(g_pauseStopwatch.Elapsed());
        if (m_pauseStopwatch.Elapsed() < 0) {
            m_pauseStopwatch.Restart();
        }
    }
}

void TGAction::StoreTime()
{
    if (m_stopped) {
        if (!IsNull()) {
            SetTransient(true);
        }
        return;
    }
    if (GetBool(kActivePausing)) {
        TStopwatch pause = m_pauseStopwatch;
        // A menu is open: the time since it was entered is not pause time.
        if (m_suspended) {
            pause.Shift(g_pauseStopwatch.Elapsed());
        }
        SetInt(kActivePauseTime, pause.Elapsed(), kWriteIfChanged);
    }
    SetTransient(false);
}

THAction::THAction(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAction)
    : TGAction(activeRecord, dataAction)
{
    AddListener(this, kChangeFieldValue);
}

THAction::~THAction()
{
    RemoveListener(this);
}

void THAction::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    (void)fieldId;
    (void)handle;
}
