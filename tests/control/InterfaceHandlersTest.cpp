// Script handlers that give the current character other items, or make another character
// current, while the game control walks its interfaces: as an interface lays out, gives or
// deletes its items, or as the interfaces that stop being shown hide theirs. The rebuild asked for
// waits until the walk is over, so that the walk never goes on over deleted items or a refilled
// list, and then the interfaces show what the handler left.
#include "TextsFixture.h"
#include "control/Interface.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/TTButton.h"
#include "script/LuaHost.h"

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

namespace {

class InterfaceHandlersTest;

// A handler and the walk inside which it runs; what the interfaces show once it is over.
struct TInterfaceHandlerCase
{
    const char* name;
    // "started" or "stopped": the item animation handler that runs the script.
    const char* handler;
    // Lua that says what the handler does: "newItems" for Ann's items, "newCurrent" for the
    // character made current.
    const char* does;
    // Starts the walk, given the fixture.
    std::function<void(InterfaceHandlersTest&)> walk;
    // The current character, the shown interfaces and each interface's items (shown ones
    // starred).
    const char* shows;
};

// A case shows as its name in the test's output.
void PrintTo(const TInterfaceHandlerCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class InterfaceHandlersTest : public TTextsFixture
{
public:
    InterfaceHandlersTest()
    {
        // Ann has the bag, with one slot for her key, map and coin, each with an animation of its
        // own; Bob has the pouch for his gem. The items lie on the cliff, which is not shown.
        m_bag = NewInterface("Bag");
        m_pouch = NewInterface("Pouch");
        for (const char* name : {"Key", "Map", "Coin", "Gem"}) {
            TOrvaneObject item = NewObject(m_cliff, name);
            item.SetBool(kObjectIsItem, true, kWriteSilently);
            item.SetLink(kObjectShownAnimation,
                         NewObjectAnimation(item, (std::string(name) + "Turn").c_str()), false);
        }
        m_ann = Stand("Ann", m_bag);
        m_bob = Stand("Bob", m_pouch);
        SetItems(*m_ann, {"Key", "Map", "Coin"}, false);
        SetItems(*m_bob, {"Gem"}, false);
        Control().CreateInterfacesForTest();
        for (TGCharacter* character : {m_ann, m_bob}) {
            character->RebuildInterfaceList();
        }
        Control().UpdateShownInterfaces();
        Control().LayoutInterfaces(false, nullptr);
        EXPECT_EQ(Shows(), "Ann shows Bag / Bag: Key* Map Coin / Pouch:");

        EXPECT_TRUE(StartLua(Project(), wxString()));
        Control().RegisterOnGame();
        // The handler does what the case says once "armed" is set, and only once.
        RunLuaString("armed = false\n"
                     "newItems = nil\n"
                     "newCurrent = nil\n"
                     "function find(list, name)\n"
                     "  for k, record in ipairs(list) do\n"
                     "    if record:getName() == name then return record end\n"
                     "  end\n"
                     "end\n"
                     "function onAnimation(a)\n"
                     "  if not armed then return end\n"
                     "  armed = false\n"
                     "  local characters = game:getLinks(118)\n"
                     "  if newItems then\n"
                     "    local cliff = find(game:getLinks(117), 'Cliff')\n"
                     "    local items = {}\n"
                     "    for k, name in ipairs(newItems) do\n"
                     "      table.insert(items, find(cliff:getLinks(136), name))\n"
                     "    end\n"
                     "    find(characters, 'Ann'):setValue(663, items)\n"
                     "  end\n"
                     "  if newCurrent then game:setValue(468, find(characters, newCurrent)) end\n"
                     "end");
    }
    ~InterfaceHandlersTest() override
    {
        SetAnimationStartedHandler(wxString());
        SetAnimationStoppedHandler(wxString());
        CloseLua();
    }

    // Gives the character the items of the cliff with these names, in this order.
    void SetItems(TGCharacter& character, std::initializer_list<const char*> names, bool notify)
    {
        TObjectVector items;
        for (const char* name : names) {
            TOrvaneObject item;
            EXPECT_TRUE(m_cliff.FindInLinkList(name, kSceneObjects, item)) << name;
            ObjectVectorAppendCopy(items, item);
        }
        character.SetLinkList(kCharacterItems, items, notify);
        OwnedPointerVectorClear(items);
    }
    // The runtime interface of the record.
    TGInterface* Runtime(const TOrvaneObject& record)
    {
        for (TPaintControl* control : Control().GetAllInterfaces()) {
            auto* interface = dynamic_cast<TGInterface*>(control);
            if (interface != nullptr && interface->Equals(record)) {
                return interface;
            }
        }
        ADD_FAILURE() << "No runtime interface for " << record.GetName();
        return nullptr;
    }
    // "CURRENT shows SHOWN... / Bag: ITEM... / Pouch: ITEM...", shown items starred.
    std::string Shows()
    {
        std::string line = Control().GetCurrentCharacter()->GetName().ToStdString() + " shows";
        for (TPaintControl* control : Control().GetShownInterfaces()) {
            line += " " + dynamic_cast<TGInterface*>(control)->GetName().ToStdString();
        }
        for (const TOrvaneObject& record : {m_bag, m_pouch}) {
            line += " / " + record.GetName().ToStdString() + ":";
            for (const TGItem* item : Runtime(record)->GetItems()) {
                line += " " + item->GetName().ToStdString() + (item->IsShown() ? "*" : "");
            }
        }
        return line;
    }

    TOrvaneObject m_bag;
    TOrvaneObject m_pouch;
    TFramedCharacter* m_ann = nullptr;
    TFramedCharacter* m_bob = nullptr;

private:
    // A shown interface with one item slot, paging one item at a time.
    TOrvaneObject NewInterface(const char* name)
    {
        TOrvaneObject interface;
        Project().CreateObject(interface, eInterfaces, Game(), kGameInterfaces);
        interface.SetName(name);
        interface.SetBool(kInterfaceShown, true, kWriteSilently);
        interface.SetInt(kInterfaceScrollOffset, 0, kWriteSilently);
        interface.SetInt(kInterfaceScrollStep, 1, kWriteSilently);
        TOrvaneObject slot;
        Project().CreateObject(slot, eButtons, interface, kInterfaceButtons);
        slot.SetName(std::string(name) + "Slot");
        slot.SetInt(kButtonType, eButtonPlaceholder, kWriteSilently);
        slot.SetPointList(kButtonPolygons, TPointList{{0, 0}, {20, 0}, {20, 20}, {0, 20}},
                          kWriteSilently);
        return interface;
    }
    // A runtime character on the beach with the interface, owned by the game control; the first
    // one is current.
    TFramedCharacter* Stand(const char* name, const TOrvaneObject& interface)
    {
        TOrvaneObject record = NewCharacter(name, m_beach);
        TObjectVector interfaces;
        ObjectVectorAppendCopy(interfaces, interface);
        record.SetLinkList(kCharacterInterfaces, interfaces, false);
        OwnedPointerVectorClear(interfaces);
        auto* character = new TFramedCharacter(record, m_beach);
        character->frame = TRect{300, 200, 48, 96};
        Control().AddCharacterForTest(character);
        return character;
    }
};

class InterfaceHandlerCasesTest : public InterfaceHandlersTest,
                                  public testing::WithParamInterface<TInterfaceHandlerCase>
{
};

TEST_P(InterfaceHandlerCasesTest, ARebuildAHandlerAsksForDuringAWalkWaitsForItsEnd)
{
    const TInterfaceHandlerCase& entry = GetParam();
    if (std::string(entry.handler) == "started") {
        SetAnimationStartedHandler("onAnimation");
    } else {
        SetAnimationStoppedHandler("onAnimation");
    }
    RunLuaString(entry.does);
    RunLuaString("armed = true");
    entry.walk(*this);
    EXPECT_EQ(Shows(), entry.shows);
}

// The bag pages on to the map, whose animation starts.
void PageTheBagOn(InterfaceHandlersTest& test)
{
    test.m_bag.SetInt(kInterfaceScrollOffset, 1, kWriteIfChanged);
}

const TInterfaceHandlerCase kInterfaceHandlerCases[] = {
    // The items are laid out again as the bag pages on: Ann loses the items being laid out.
    {"StartedAsTheItemsAreLaidOutGivesOtherItems", "started", "newItems = {'Coin'}", PageTheBagOn,
     "Ann shows Bag / Bag: Coin* / Pouch:"},
    // Bob becomes current as the bag pages on: the bag hides its items, the map included.
    {"StartedAsTheItemsAreLaidOutMakesAnotherCharacterCurrent", "started", "newCurrent = 'Bob'",
     PageTheBagOn, "Bob shows Pouch / Bag: Key Map Coin / Pouch: Gem*"},
    // Ann is given the gem, whose item starts its animation as it is made.
    {"StartedAsANewItemIsMadeGivesOtherItems", "started", "newItems = {'Coin'}",
     [](InterfaceHandlersTest& test) {
         test.SetItems(*test.m_ann, {"Gem", "Key"}, true);
     },
     "Ann shows Bag / Bag: Coin* / Pouch:"},
    // Ann loses the key, whose animation stops as its item is deleted.
    {"StoppedAsAnItemIsDeletedGivesOtherItems", "stopped", "newItems = {'Coin'}",
     [](InterfaceHandlersTest& test) { test.SetItems(*test.m_ann, {"Map"}, true); },
     "Ann shows Bag / Bag: Coin* / Pouch:"},
    // Ann loses the bag, which hides the key as the shown interfaces are updated.
    {"StoppedAsTheShownInterfacesAreUpdatedMakesAnotherCharacterCurrent", "stopped",
     "newCurrent = 'Bob'",
     [](InterfaceHandlersTest& test) {
         TObjectVector none;
         test.m_ann->SetLinkList(kCharacterInterfaces, none, true);
     },
     "Bob shows Pouch / Bag: Key Map Coin / Pouch: Gem*"},
};

INSTANTIATE_TEST_SUITE_P(Walks, InterfaceHandlerCasesTest,
                         testing::ValuesIn(kInterfaceHandlerCases),
                         [](const testing::TestParamInfo<TInterfaceHandlerCase>& info) {
                             return std::string(info.param.name);
                         });

// A handler that swaps Ann's key for her map, and back, each time an item of hers is shown makes
// each rebuild of the bag ask for the next one. The chain of rebuilds ends with one warning
// instead of running on for ever, and the bag shows one item of the two, not the gem given first.
TEST_F(InterfaceHandlersTest, AHandlerThatSwapsTheItemsAsEachIsShownEndsWithAWarning)
{
    RunLuaString("function onSwap(a)\n"
                 "  local ann = find(game:getLinks(118), 'Ann')\n"
                 "  local cliff = find(game:getLinks(117), 'Cliff')\n"
                 "  local other = ann:getLinks(663)[1]:getName() == 'Key' and 'Map' or 'Key'\n"
                 "  ann:setValue(663, {find(cliff:getLinks(136), other)})\n"
                 "end");
    SetAnimationStartedHandler("onSwap");
    SetItems(*m_ann, {"Gem"}, true);
    SetAnimationStartedHandler(wxString());
    EXPECT_EQ(CountLogged(wxLOG_Warning, "rebuilds in a row"), 1);
    // Every item shown changes Ann's items again, so that the bag cannot follow them: it keeps
    // the last item it was given.
    const std::string shows = Shows();
    EXPECT_TRUE(shows == "Ann shows Bag / Bag: Key* / Pouch:" ||
                shows == "Ann shows Bag / Bag: Map* / Pouch:")
        << shows;
}

} // namespace
