#include "media/SoundInterface.h"

void TSoundInterface::ReceiveSignal(const TSignalMessage& message, int32_t& reply)
{
    reply = 0;
    if (message.code == kSignalUpdateFade) {
        UpdateFade(message.param1 != 0);
    }
}
