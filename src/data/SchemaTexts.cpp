// The record schemas of texts and running texts.

#include "data/SchemaBuilders.h"

#include "data/FieldDefinition.h"
#include "data/StaticTypeGroups.h"
#include "data/TypeGroup.h"
#include "data/ValueTypes.h"

namespace {

// The link target of links that name their table themselves.
constexpr int32_t kAny = -2;

// Version ranges are (since, until) of file versions: since is inclusive, until exclusive, and
// -1 leaves that end open.

// A link or link list stored in project files only, with a fixed target table or kAny.
void Project(TTypeGroup& group, int32_t id, TValueType type, int32_t target, int32_t since,
             int32_t until)
{
    group.AddField(target == kAny ? TFieldDefinition::Init(id, type, since, until)
                                  : TFieldDefinition::InitLink(id, type, target, since, until));
}

// A field stored in savegames only; its links name their table themselves.
void Savegame(TTypeGroup& group, int32_t id, TValueType type, int32_t since, int32_t until)
{
    group.AddField(TFieldDefinition::InitFull(id, type, 1, -1, -1, since, until));
}

} // namespace

void BuildTextsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetTextsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 253, eValueLinkList, kAny, 23, -1); // entries per language
    // Callbacks are set here once the record classes exist.
}

void BuildActiveTextsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetActiveTextsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Savegame(group, 624, eValueLink, -1, -1); // the Texts record shown
    Savegame(group, 521, eValueString, -1, -1);
    Savegame(group, 522, eValueString, -1, -1);
    Savegame(group, 523, eValuePoint, -1, -1);
    Savegame(group, 524, eValueInt, -1, -1);
    Savegame(group, 525, eValueInt, -1, -1);
    Savegame(group, 526, eValueLink, -1, -1);
    Savegame(group, 527, eValueBool, -1, -1);
    Savegame(group, 528, eValueLink, -1, 124);
    Savegame(group, 529, eValueBool, -1, -1);
    Savegame(group, 530, eValueBool, -1, -1);
    Savegame(group, 684, eValueLink, 125, -1); // the text's owner
    Savegame(group, 744, eValueInt, 155, -1);
    // Callbacks are set here once the record classes exist.
}
