// The census of the record schemas: every field that the 38 schema builders must declare, written
// down as plain data (group, value type, link target, storage side and the version ranges of each
// side as stated for the field), with the number of fields each group must have. The census test
// compares what the builders actually declare against it. The tables are static and read-only;
// any thread may read them.
#pragma once

#include <cstdint>
#include <span>

// A version range of one storage side as a schema table states it. A side the field is not
// stored on is marked, so that a row can be checked against its storage kind; its bounds are
// (-1, -1), which is what a definition carries for a side its mode leaves out.
struct TCensusRange
{
    int32_t since = -1;
    int32_t until = -1;
    bool stored = true;
};

// Where a field is stored: project files only, savegames only, or both.
enum class TCensusStorage
{
    Project,
    Savegame,
    Both
};

// Link target of fields whose schema fixes none: every non-link field and the "any" links.
inline constexpr int32_t kCensusAnyTarget = -2;

struct TCensusField
{
    int32_t fieldId;
    int32_t recordElementId; // the group's record element, which names the group
    int32_t valueType;
    int32_t linkTarget; // table id, or kCensusAnyTarget
    TCensusStorage storage;
    TCensusRange project;
    TCensusRange savegame;
};

struct TCensusGroup
{
    int32_t recordElementId;
    const char* name;
    int32_t fieldCount; // the number of fields the group's schema states
};

// Total number of field ids declared by all groups together.
inline constexpr int32_t kCensusFieldTotal = 499;

// Every field, grouped by type group, each group's fields in declaration order.
std::span<const TCensusField> GetCensusFields();
// The 38 groups with their stated field counts.
std::span<const TCensusGroup> GetCensusGroups();
