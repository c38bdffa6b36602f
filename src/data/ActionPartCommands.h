// What the data model knows of the command ids of ActionParts records (table 8, field 179): which
// commands open a conditional block of an action's part list. The interpreter of the commands
// belongs to the actions subsystem. Pure functions; any thread may call them.
#pragma once

#include <cstdint>

// True for the command ids that open a conditional block: 69, 79, 84, 92, 95, 103, 123 and 140.
bool IsIfActionPartCommand(int32_t commandId);
