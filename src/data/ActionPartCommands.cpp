#include "data/ActionPartCommands.h"

bool IsIfActionPartCommand(int32_t commandId)
{
    switch (commandId) {
    case IF_VALUE:
    case IF_CURRENT_CHARACTER:
    case IF_CHARACTER_ON_SCENE:
    case IF_LANGUAGE:
    case IF_COMMAND:
    case IF_OBJECT_UNDER_CURSOR:
    case IF_SAVEGAME_EXISTS:
    case IF_CONDITION:
        return true;
    default:
        return false;
    }
}
