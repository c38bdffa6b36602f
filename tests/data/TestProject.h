// A small project for the data-model tests: four tables (rooms holding items as children, items
// holding parts, and a savegame-only table of active records) and a game record, with type
// groups built in code. The field ids lie below 38, which no record schema uses, and the groups
// record table indices that no static group has. The fixture clears the process-wide field index
// before and after every test, so tests stay independent. Test code only; one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "TypeGroupTestSupport.h"
#include "data/EventHandler.h"
#include "data/LinkIndex.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/TypeGroup.h"

namespace test_schema {

inline constexpr int32_t kCurrentVersion = 158;
// A file version old enough to carry the rooms' legacy counter.
inline constexpr int32_t kOldVersion = 110;

inline constexpr int32_t kRooms = 0;
inline constexpr int32_t kItems = 1;
inline constexpr int32_t kParts = 2;
inline constexpr int32_t kActive = 3;
inline constexpr int32_t kTableCount = 4;

inline constexpr int32_t kRoomsTag = 601;
inline constexpr int32_t kItemsTag = 602;
inline constexpr int32_t kPartsTag = 603;
inline constexpr int32_t kActiveTag = 604;

inline constexpr int32_t kRoomElement = 611;
inline constexpr int32_t kItemElement = 612;
inline constexpr int32_t kPartElement = 613;
inline constexpr int32_t kActiveElement = 614;
inline constexpr int32_t kGameElement = 615;

// Rooms.
inline constexpr int32_t kRoomLevel = 1;     // int, defaults to 1
inline constexpr int32_t kRoomScale = 2;     // float
inline constexpr int32_t kRoomVisible = 3;   // bool
inline constexpr int32_t kRoomTitle = 4;     // string
inline constexpr int32_t kRoomOrigin = 5;    // point
inline constexpr int32_t kRoomArea = 6;      // rect
inline constexpr int32_t kRoomPicture = 7;   // sprite
inline constexpr int32_t kRoomCodes = 8;     // int list
inline constexpr int32_t kRoomFavourite = 9; // link (plain) to an item
inline constexpr int32_t kRoomItems = 10;    // link list of child items
inline constexpr int32_t kRoomVisits = 11;   // link list (plain), any table
inline constexpr int32_t kRoomCounter = 30;  // int, only in files before version 120
inline constexpr int32_t kRoomWords = 31;    // string list
inline constexpr int32_t kRoomFiles = 32;    // path list
inline constexpr int32_t kRoomWeights = 33;  // float list
inline constexpr int32_t kRoomAreas = 34;    // rect list
inline constexpr int32_t kRoomPoints = 35;   // point list
inline constexpr int32_t kRoomFrames = 36;   // sprite list
inline constexpr int32_t kRoomFile = 37;     // path
// Items.
inline constexpr int32_t kItemWeight = 15;  // int, defaults to 10
inline constexpr int32_t kItemLabel = 16;   // string
inline constexpr int32_t kItemHome = 17;    // link (plain) to a room
inline constexpr int32_t kItemParts = 20;   // link list of child parts
inline constexpr int32_t kItemCore = 21;    // link field holding a child part
inline constexpr int32_t kItemFriends = 22; // link list (plain)
// Parts.
inline constexpr int32_t kPartSize = 23;   // int
inline constexpr int32_t kPartTarget = 24; // link (plain), any table
// Active records.
inline constexpr int32_t kActiveData = 25;  // active-link field
inline constexpr int32_t kActiveTicks = 26; // int
// The game record.
inline constexpr int32_t kGameScore = 27;      // int
inline constexpr int32_t kGameHero = 28;       // link (plain)
inline constexpr int32_t kGameFavourites = 29; // link list (plain)

} // namespace test_schema

// The groups live in a base class of the project, so that they are built before the project and
// destroyed after it: the project's own destruction still walks them.
struct TTestTypeGroups
{
    TTestTypeGroups();

    TTypeGroup rooms;
    TTypeGroup items;
    TTypeGroup parts;
    TTypeGroup active;
    TTypeGroup game;
};

class TTestProject : private TTestTypeGroups, public TOrvane
{
public:
    TTestProject();
    ~TTestProject() override = default;

    void BuildTypeGroups(int32_t fileVersion) override;

    TTypeGroup& RoomGroup() { return rooms; }
    TTypeGroup& ItemGroup() { return items; }
    TTypeGroup& GameGroup() { return game; }
};

// Every link-index entry the records' fields call for, computed from scratch: one per referrer,
// target and field for each plain link other than the null link, sorted and without repeats.
std::vector<TLinkIndexEntry> RecomputeLinkIndex(TOrvane& project);
// The index's entries as a sorted set, whatever state its tail is in.
std::vector<TLinkIndexEntry> LinkIndexAsSet(const TOrvane& project);
std::string DescribeEntries(const std::vector<TLinkIndexEntry>& entries);

// Records every call; an optional reaction runs inside the call.
class TRecordingListener : public TEventHandlerInterface
{
public:
    struct TCall
    {
        int32_t kind;
        int32_t fieldId;
        bool hasHandle;
        bool handleNull;
        wxString handleName;
    };

    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override
    {
        calls.push_back(TCall{kind, fieldId, handle != nullptr,
                              handle == nullptr || handle->IsNull(),
                              handle != nullptr ? handle->GetName() : wxString()});
        if (reaction) {
            reaction();
        }
    }

    std::vector<TCall> calls;
    std::function<void()> reaction;
};

class TProjectTest : public testing::Test
{
protected:
    TProjectTest();
    ~TProjectTest() override;

    // A new top-level room (with defaults) named as given.
    TOrvaneObject NewRoom(const wxString& name);
    // A new item in the room's item list.
    TOrvaneObject NewItem(const TOrvaneObject& room, const wxString& name);
    // A new part in the item's part list.
    TOrvaneObject NewPart(const TOrvaneObject& item, const wxString& name);
    TOrvaneObject Game();
    // Checks the link index against the records' fields and that it is fully sorted.
    void ExpectLinkIndexConsistent();

    TXMLNamesForTest m_names;
    std::unique_ptr<TTestProject> m_project;
};
