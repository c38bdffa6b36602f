// Shorthands with which the schema builders declare their fields, one line per field, so that
// each builder reads like the table it was written from. Used only by the Schema*.cpp files.
#pragma once

#include "data/FieldDefinition.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "data/ValueTypes.h"

// Version ranges are (since, until) of file versions: since is inclusive, until exclusive, and
// -1 leaves that end open.

// The link target of links that name their table themselves.
inline constexpr int32_t kAnyTable = -2;

// A field stored in project files only.
inline void Project(TTypeGroup& group, int32_t id, TValueType type, int32_t since, int32_t until)
{
    group.AddField(TFieldDefinition::Init(id, type, since, until));
}

// A link or link list stored in project files only, with a fixed target table or kAnyTable.
inline void Project(TTypeGroup& group, int32_t id, TValueType type, int32_t target, int32_t since,
                    int32_t until)
{
    group.AddField(target == kAnyTable
                       ? TFieldDefinition::Init(id, type, since, until)
                       : TFieldDefinition::InitLink(id, type, target, since, until));
}

// A field stored in savegames only; its links name their table themselves.
inline void Savegame(TTypeGroup& group, int32_t id, TValueType type, int32_t since, int32_t until)
{
    group.AddField(TFieldDefinition::InitFull(id, type, 1, -1, -1, since, until));
}

// A field stored in project files and savegames, each with its own range; the type group merges
// the two ranges into one. Its links name their table themselves.
inline void Both(TTypeGroup& group, int32_t id, TValueType type, int32_t projectSince,
                 int32_t projectUntil, int32_t savegameSince, int32_t savegameUntil)
{
    group.AddField(TFieldDefinition::InitFull(id, type, 2, projectSince, projectUntil,
                                              savegameSince, savegameUntil));
}
