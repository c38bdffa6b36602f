/*
 * Builds definitions through one chain, InitLink to Init to InitFull, each step filling in
 * defaults; the slot offset and the legacy and present flags keep their initial values until a
 * type group places the field.
 */
#include "data/FieldDefinition.h"

TFieldDefinition TFieldDefinition::InitLink(int32_t fieldId, int32_t valueType,
                                            int32_t linkTargetTable, int32_t since, int32_t until)
{
    TFieldDefinition definition = Init(fieldId, valueType, since, until);
    definition.m_linkTargetTable = linkTargetTable;
    return definition;
}

TFieldDefinition TFieldDefinition::Init(int32_t fieldId, int32_t valueType, int32_t since,
                                        int32_t until)
{
    // Mode 0 is what keeps the field out of savegames; the savegame range -1, -1 alone would match
    // every version from -1 up.
    return InitFull(fieldId, valueType, 0, since, until, -1, -1);
}

TFieldDefinition TFieldDefinition::InitFull(int32_t fieldId, int32_t valueType, int32_t mode,
                                            int32_t projectSince, int32_t projectUntil,
                                            int32_t savegameSince, int32_t savegameUntil)
{
    TFieldDefinition definition;
    definition.m_fieldId = fieldId;
    // InitLink overwrites this -2 with its real target afterwards.
    definition.m_linkTargetTable = -2;
    definition.m_valueType = valueType;
    definition.m_projectSince = projectSince;
    definition.m_projectUntil = projectUntil;
    definition.m_savegameSince = savegameSince;
    definition.m_savegameUntil = savegameUntil;
    definition.m_mode = mode;
    return definition;
}
