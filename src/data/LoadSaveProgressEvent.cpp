/*
 * Defines the progress event's type and the heap clone that wxWidgets queues when the event is
 * posted.
 */
#include "data/LoadSaveProgressEvent.h"

wxDEFINE_EVENT(kEvtLoadSaveProgress, LoadSaveProgressEvent);

wxEventType GetLoadSaveProgressEventType()
{
    return kEvtLoadSaveProgress;
}

LoadSaveProgressEvent::LoadSaveProgressEvent(wxEventType eventType, int id) : wxEvent(id, eventType)
{}

wxEvent* LoadSaveProgressEvent::Clone() const
{
    return new LoadSaveProgressEvent(*this);
}
