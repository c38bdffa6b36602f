// The listener contract of the records: an object that wants to hear about field changes of a
// record registers itself on the record's field storage and is called synchronously after each
// notifying write. The storage does not own its listeners; a listener must remove itself before
// it is destroyed. Main thread only, like the records.
#pragma once

#include <cstdint>

class TOrvaneObject;

class TEventHandlerInterface
{
public:
    virtual ~TEventHandlerInterface() = default;

    // kind is the change kind the listener registered for (1: a field value changed). For link
    // changes handle refers to the record the field linked to before the change (a null handle
    // when that record no longer exists); for all other changes handle is null. The handle lives
    // only for the duration of the call.
    virtual void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) = 0;
};
