// The signal message that components exchange through signal slots (load progress, sound
// requests, scene-transition callbacks, centred text for the font manager), and the slot
// interface that receives it. What the text, path and integers mean is fixed per code by the
// sender and the receiver. Messages are plain values; main thread only.
#pragma once

#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

class TSignalMessage
{
public:
    // Code 0, an empty text and path, and all four integers -1.
    TSignalMessage();
    ~TSignalMessage();

    int32_t code;
    wxString text;
    wxFileName path;
    int32_t param1;
    int32_t param2;
    int32_t param3;
    int32_t param4;
};

class TSignalSlot
{
public:
    virtual ~TSignalSlot() = default;
    // Handles one message. The receiver sets the answer's code to 0 first; a query answers
    // through the answer's code and integers. Senders that ask nothing pass a scratch record.
    virtual void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) = 0;
};
