/*
 * Gives a new signal message its neutral values before senders fill it.
 */
#include "data/SignalMessage.h"

TSignalMessage::TSignalMessage() : code(0), param1(-1), param2(-1), param3(-1), param4(-1) {}

TSignalMessage::~TSignalMessage() = default;
