#include "data/ActionPartCommands.h"

bool IsIfActionPartCommand(int32_t commandId)
{
    switch (commandId) {
    case 69:
    case 79:
    case 84:
    case 92:
    case 95:
    case 103:
    case 123:
    case 140:
        return true;
    default:
        return false;
    }
}
