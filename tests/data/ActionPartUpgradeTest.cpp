// The conversions of action parts, one case for every row of every step and the chains through
// later steps: each case is an action part of a project file of its version, loaded as the game
// loads it, and checked in its version-158 form.
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ProjectUpgradeFixture.h"
#include "data/ActionPartUpgrade.h"
#include "data/FieldsActions.h"
#include "data/FieldsInterfaces.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/ProjectUpgrade.h"
#include "data/TableIds.h"
#include "support/LogCapture.h"

namespace {

// The links a case gives its part, and what they must become.
enum class TLinks
{
    None,              // no links before, none after
    Swap,              // 180 holds a text of its own, 290 names the value; they change places
    SecondToFirst,     // 180 names the value, 290 holds a text; the text moves to 180
    FirstKept,         // 180 names the value and still does afterwards
    SecondCleared,     // 290 names the value; afterwards it is empty
    MainClass,         // no links before; afterwards 180 names the class "MainInterface"
    InventoryClass,    // ... "Inventory"
    MiscellaneousClass // ... "Miscellaneous"
};

struct TPartCase
{
    int32_t version;
    int32_t command;
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t newCommand;
    int32_t newA;
    int32_t newB;
    int32_t newC;
    TLinks links = TLinks::None;
    // 180 names an interface of the game that no character lists (it has no class).
    bool namesInterface = false;
};

// Every conversion row with a part of the version just below its step, and chains from older
// versions. The expected values are those after every later step.
const TPartCase kCases[] = {
    // Below 100, then 59 below 109.
    {99, 11, 11, 22, 33, 59, 22, 11, 33},
    {99, 31, 11, 22, 33, 31, 0, 22, 33, TLinks::Swap},
    {99, 50, 11, 22, 33, 50, 11, 22, 33, TLinks::Swap},
    {99, 81, 11, 22, 33, 81, 11, 22, 33, TLinks::Swap},
    // Swapped below 100, then 31 with 242 := 0 below 102.
    {99, 97, 11, 22, 33, 31, 0, 22, 33, TLinks::Swap},
    // Swapped below 100, still 119 below 105: 31 with 242 := 1.
    {99, 119, 11, 22, 33, 31, 1, 22, 33, TLinks::Swap},
    {99, 80, 11, 22, 33, 80, 11, 22, 33, TLinks::SecondToFirst},
    // Below 101, then inverted below 109.
    {100, 1, 11, 22, 33, 139, 0, 22, 33},
    {100, 2, 11, 22, 33, 139, 1, 22, 33},
    {100, 3, 11, 22, 33, 140, 0, 22, 33},
    {100, 4, 11, 22, 33, 140, 1, 22, 33},
    // Below 102.
    {101, 31, 11, 22, 33, 31, 0, 22, 33},
    {101, 97, 11, 22, 33, 31, 0, 22, 33},
    {101, 47, 11, 22, 33, 47, 11, 22, 0},
    {101, 96, 11, 22, 33, 47, 11, 22, 0},
    // Below 105; 141 and 142 are inverted below 106, 30 gets its unit below 110 and 19 its
    // arguments below 106.
    {104, 41, 11, 22, 33, 141, 0, 22, 33},
    {104, 42, 11, 22, 33, 141, 1, 22, 33},
    {104, 43, 11, 22, 33, 142, 0, 22, 33},
    {104, 44, 11, 22, 33, 142, 1, 22, 33},
    {104, 104, 3000, 22, 33, 30, 3, 1, 33},
    {104, 118, 11, 22, 33, 19, 0, 11, 1},
    {104, 119, 11, 22, 33, 31, 1, 22, 33},
    {104, 120, 11, 22, 33, 47, 11, 22, 1},
    // Below 106. A part that becomes 19 is not converted again by the row of 19.
    {105, 15, 11, 22, 33, 148, 0, 22, 33},
    {105, 93, 11, 22, 33, 148, 1, 22, 33},
    {105, 17, 11, 22, 33, 150, 0, 11, 33},
    {105, 18, 11, 22, 33, 150, 1, 11, 33},
    {105, 20, 11, 22, 33, 19, 1, 0, 0},
    {105, 21, 11, 22, 33, 19, 1, 0, 0},
    {105, 71, 11, 22, 33, 71, 11, 22, 0},
    {105, 23, 11, 22, 33, 23, 0, 22, 33},
    {105, 35, 11, 22, 33, 146, 1, 11, 33},
    {105, 36, 11, 22, 33, 146, 0, 11, 33},
    {105, 62, 11, 22, 33, 151, 0, 22, 33},
    {105, 63, 11, 22, 33, 151, 1, 22, 33},
    {105, 64, 11, 22, 33, 145, 1, 11, 22},
    {105, 65, 11, 22, 33, 145, 0, 11, 22},
    {105, 67, 11, 22, 33, 144, 0, 22, 33},
    {105, 68, 11, 22, 33, 144, 1, 22, 33},
    {105, 74, 11, 22, 33, 147, 0, 11, 22},
    {105, 75, 11, 22, 33, 147, 1, 11, 22},
    {105, 76, 11, 22, 33, 147, 2, 11, 22},
    {105, 19, 11, 22, 33, 19, 0, 11, 22},
    {105, 101, 11, 22, 33, 23, 1, 22, 33},
    {105, 102, 11, 22, 33, 71, 11, 22, 1},
    {105, 108, 11, 22, 33, 143, 0, 11, 22},
    {105, 109, 11, 22, 33, 143, 1, 11, 22},
    {105, 128, 11, 22, 33, 149, 0, 22, 33},
    {105, 129, 11, 22, 33, 149, 1, 22, 33},
    {105, 141, 11, 22, 33, 141, 0, 22, 33},
    {105, 142, 0, 22, 33, 142, 1, 22, 33},
    // Below 107, then the class below 114 by the new 242.
    {106, 56, 0, 2, 33, 56, 1, 0, 0, TLinks::InventoryClass},
    {106, 56, 1, 7, 33, 56, 0, 0, 0, TLinks::MiscellaneousClass},
    {106, 112, 11, 22, 2, 112, 11, 22, 0, TLinks::InventoryClass},
    // Below 109.
    {108, 24, 11, 22, 33, 24, 22, 11, 33},
    {108, 59, 11, 22, 33, 59, 22, 11, 33},
    {108, 72, 11, 22, 33, 72, 22, 11, 33},
    {108, 77, 11, 22, 33, 77, 22, 11, 33},
    {108, 139, 11, 22, 33, 139, 0, 22, 33},
    {108, 140, 0, 22, 33, 140, 1, 22, 33},
    // Below 110: the unit of the time; with a record in 180 it stays in milliseconds.
    {109, 30, 11, 22, 33, 30, 11, 0, 33, TLinks::FirstKept},
    {109, 30, 120000, 22, 33, 30, 2, 2, 33},
    {109, 30, 1500, 22, 33, 30, 1500, 0, 33},
    {109, 30, 3000, 22, 33, 30, 3, 1, 33},
    {109, 30, 0, 22, 33, 30, 0, 2, 33},
    {109, 30, -120000, 22, 33, 30, -2, 2, 33},
    {109, 30, -1500, 22, 33, 30, -1500, 0, 33},
    // Below 114.
    {113, 56, 1, 22, 33, 56, 22, 0, 0, TLinks::MainClass},
    {113, 56, 5, 22, 33, 56, 22, 0, 0, TLinks::MiscellaneousClass},
    {113, 56, 1, 22, 33, 56, 22, 0, 0, TLinks::MiscellaneousClass, true},
    {113, 112, 2, 22, 33, 112, 22, 33, 0, TLinks::InventoryClass},
    {113, 112, 1, 22, 33, 112, 22, 33, 0, TLinks::MiscellaneousClass, true},
    {113, 90, 11, 22, 33, 90, 0, 22, 33, TLinks::SecondCleared},
    // Below 122, then below 123.
    {121, 123, 5, 22, 33, 123, 3, 22, 33},
    {121, 123, 0, 22, 33, 123, 0, 22, 33},
    {121, 123, -4, 22, 33, 123, 3, 22, 33},
    // Below 123; the largest number has no successor.
    {122, 123, 5, 22, 33, 123, 6, 22, 33},
    {122, 123, -1, 22, 33, 123, -1, 22, 33},
    {122, 123, 2147483647, 22, 33, 123, 2147483647, 22, 33},
    // Below 124: 242 from the old 242 and 291; 291 := 0. Settings that never worked become -1
    // and are reported.
    {123, 103, 0, 1, 33, 103, 2, 0, 33},
    {123, 103, 0, 2, 33, 103, 3, 0, 33},
    {123, 103, 0, 3, 33, 103, 4, 0, 33},
    {123, 103, 0, 0, 33, 103, -1, 0, 33},
    {123, 103, 1, 1, 33, 103, 2, 0, 33},
    {123, 103, 1, 2, 33, 103, 3, 0, 33},
    {123, 103, 1, 3, 33, 103, 4, 0, 33},
    {123, 103, 1, 7, 33, 103, 0, 0, 33},
    {123, 103, 2, 2, 33, 103, -1, 0, 33},
    {123, 103, 2, 5, 33, 103, 1, 0, 33},
    {123, 103, 4, 9, 33, 103, 4, 0, 33},
    // A current project keeps its parts.
    {158, 97, 11, 22, 33, 97, 11, 22, 33, TLinks::FirstKept},
    {158, 2, 11, 22, 33, 2, 11, 22, 33},
    {158, 30, 120000, 22, 33, 30, 120000, 22, 33},
    {158, 103, 0, 0, 33, 103, 0, 0, 33},
};

std::string Link(int32_t field, bool child, int32_t objectId, int32_t tableId)
{
    return "<T" + std::to_string(field) + " T21=\"" + (child ? "T" : "F") + "\" T13=\"" +
           std::to_string(objectId) + "\" T19=\"" + std::to_string(tableId) + "\"/>";
}

// A project of the version with one action, held by an object, whose parts are the cases (the
// part's object id is the case's index). The value and a game-held interface are there for the
// parts to name; each case with a text of its own holds the text whose id is its index.
std::string ProjectForVersion(int32_t version, const std::vector<size_t>& cases)
{
    std::string parts;
    std::string partList;
    std::string texts;
    for (size_t index : cases) {
        const TPartCase& c = kCases[index];
        const std::string id = std::to_string(index);
        std::string links;
        switch (c.links) {
        case TLinks::Swap:
            links = Link(kPartLinkA, true, static_cast<int32_t>(index), eTexts) +
                    Link(kPartLinkB, false, 0, eValues);
            texts += "<T209 T12=\"text " + id + "\" T13=\"" + id + "\" T14=\"0\"/>";
            break;
        case TLinks::SecondToFirst:
            links = Link(kPartLinkA, false, 0, eValues) +
                    Link(kPartLinkB, true, static_cast<int32_t>(index), eTexts);
            texts += "<T209 T12=\"text " + id + "\" T13=\"" + id + "\" T14=\"0\"/>";
            break;
        case TLinks::FirstKept:
            links = Link(kPartLinkA, false, 0, eValues);
            break;
        case TLinks::SecondCleared:
            links = Link(kPartLinkB, false, 0, eValues);
            break;
        default:
            break;
        }
        if (c.namesInterface) {
            links += Link(kPartLinkA, false, 0, eInterfaces);
        }
        parts += "<T178 T12=\"case " + id + "\" T13=\"" + id + "\" T14=\"" + id + "\" T179=\"" +
                 std::to_string(c.command) + "\" T242=\"" + std::to_string(c.a) + "\" T291=\"" +
                 std::to_string(c.b) + "\" T591=\"" + std::to_string(c.c) + "\">" + links +
                 "</T178>\n";
        partList += Link(15, true, static_cast<int32_t>(index), eActionParts);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<T100 T17=\"" + std::to_string(version) +
           "\">\n<T116 T12=\"\" T13=\"1\" T14=\"1\"><T662>" + Link(15, true, 0, eInterfaces) +
           "</T662></T116>\n"
           "<T102 T19=\"1\"><T137 T12=\"Loose panel\" T13=\"0\" T14=\"0\"/></T102>\n"
           "<T107 T19=\"6\"><T163 T12=\"Lever\" T13=\"0\" T14=\"0\"><T172>" +
           Link(15, true, 0, eActions) +
           "</T172></T163></T107>\n"
           "<T108 T19=\"7\"><T158 T12=\"Run\" T13=\"0\" T14=\"0\"><T162>" +
           partList + "</T162></T158></T108>\n<T109 T19=\"8\">\n" + parts +
           "</T109>\n<T115 T19=\"14\">" + texts +
           "</T115>\n"
           "<T326 T19=\"20\"><T327 T12=\"V\" T13=\"0\" T14=\"0\"/></T326>\n</T100>\n";
}

std::string Describe(const TOrvaneObject& link)
{
    if (link.IsNull()) {
        return "none";
    }
    if (link.GetObjectLink().tableId == eInterfaceClasses) {
        return "class " + link.GetString(kInterfaceClassName).utf8_string();
    }
    return link.GetName().utf8_string();
}

class ActionPartUpgradeTest : public TProjectUpgradeFixture
{
};

TEST_F(ActionPartUpgradeTest, TheCasesCoverEveryConversionRow)
{
    std::set<std::pair<int32_t, int32_t>> covered;
    for (const TPartCase& c : kCases) {
        covered.emplace(c.version + 1, c.command);
    }
    for (int32_t bound = kOldestUpgradableProjectVersion; bound <= kGameCurrentVersion; ++bound) {
        for (int32_t command = 0; command < 400; ++command) {
            if (HasActionPartConversion(bound, command)) {
                EXPECT_TRUE(covered.count({bound, command}) != 0)
                    << "no case for command " << command << " below " << bound;
            }
        }
    }
}

TEST_F(ActionPartUpgradeTest, EveryRowAndChainEndsInItsCurrentForm)
{
    std::map<int32_t, std::vector<size_t>> byVersion;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        byVersion[kCases[i].version].push_back(i);
    }
    for (const auto& [version, cases] : byVersion) {
        SCOPED_TRACE("version " + std::to_string(version));
        TOrvaneGame project;
        TLogCapture log;
        ASSERT_TRUE(LoadGame(project, Write("parts.xml", ProjectForVersion(version, cases))));
        size_t expectedWarnings = 0;
        for (size_t index : cases) {
            const TPartCase& c = kCases[index];
            SCOPED_TRACE("case " + std::to_string(index) + ": command " +
                         std::to_string(c.command));
            const TOrvaneObject part =
                FindRecord(project, eActionParts, "case " + std::to_string(index));
            EXPECT_EQ(part.GetInt(kPartCommand), c.newCommand);
            EXPECT_EQ(part.GetInt(kPartIntegerA), c.newA);
            EXPECT_EQ(part.GetInt(kPartIntegerB), c.newB);
            EXPECT_EQ(part.GetInt(kPartIntegerC), c.newC);

            const std::string text = "text " + std::to_string(index);
            std::string first = "none";
            std::string second = "none";
            switch (c.links) {
            case TLinks::Swap:
                first = "V";
                second = text;
                break;
            case TLinks::SecondToFirst:
            case TLinks::FirstKept:
                first = c.links == TLinks::FirstKept ? "V" : text;
                break;
            case TLinks::MainClass:
                first = "class MainInterface";
                break;
            case TLinks::InventoryClass:
                first = "class Inventory";
                break;
            case TLinks::MiscellaneousClass:
                first = "class Miscellaneous";
                break;
            default:
                break;
            }
            EXPECT_EQ(Describe(part.GetLink(kPartLinkA)), first);
            EXPECT_EQ(Describe(part.GetLink(kPartLinkB)), second);
            if (c.links == TLinks::Swap || c.links == TLinks::SecondToFirst) {
                // The text the part held moved with its link and is still the part's.
                const TOrvaneObject held = FindRecord(project, eTexts, text);
                EXPECT_TRUE(held.GetParent().Equals(part));
                EXPECT_EQ(held.GetParentField(), c.links == TLinks::Swap ? kPartLinkB : kPartLinkA);
            }
            if (version < 124 && c.command == 103 && c.newA == -1) {
                ++expectedWarnings;
                EXPECT_TRUE(log.Contains(
                    wxLOG_Warning, "IF_CURRENT_OBJECT action part (id: " + std::to_string(index) +
                                       ") of action 'Run' (id: 0) contains invalid settings. "
                                       "Action is stored in 'Lever' (id 0, table: Object). "
                                       "Please correct this settings."));
            }
        }
        size_t warnings = 0;
        for (const TLoggedMessage& message : log.Messages()) {
            warnings += message.level <= wxLOG_Warning ? 1 : 0;
        }
        EXPECT_EQ(warnings, expectedWarnings);
        // The value the parts named is still there.
        FindRecord(project, eValues, "V");
    }
}

} // namespace
