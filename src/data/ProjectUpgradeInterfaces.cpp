// The step below version 114 for interfaces: interfaces are grouped into classes, and the
// interfaces that characters held become interfaces of the game, linked to the class of their
// place in the character's list. Every reference into a moved interface follows it to its copy.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>
#include <wx/log.h>

#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/ObjectLink.h"
#include "data/ObjectVector.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/ProjectUpgrade.h"
#include "data/SchemaGame.h"
#include "data/TableIds.h"
#include "data/UpgradeRecordList.h"

namespace {

// The positions of the classes in the list of class names.
constexpr size_t kMainClass = 0;
constexpr size_t kInventoryClass = 1;
constexpr size_t kMiscellaneousClass = 4;

// Which record of the copy stands for which record of the original.
class TRecordMap
{
public:
    void Add(const TOrvaneObject& from, const TOrvaneObject& to)
    {
        m_entries.emplace_back(from.GetObjectLink(), to);
    }

    // Adds the records of the two lists pairwise, by sort index.
    void AddList(const TOrvaneObject& original, const TOrvaneObject& copy, int32_t fieldId)
    {
        const TUpgradeRecordList from = TUpgradeRecordList::OfLinkList(original, fieldId, true);
        const TUpgradeRecordList to = TUpgradeRecordList::OfLinkList(copy, fieldId, true);
        for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
            Add(from[i], to[i]);
        }
    }

    // The copy of the record; null when the record is not mapped.
    const TOrvaneObject* Find(const TOrvaneObject& record) const
    {
        if (record.IsNull()) {
            return nullptr;
        }
        const TObjectLink link = record.GetObjectLink();
        for (const auto& entry : m_entries) {
            if (entry.first == link) {
                return &entry.second;
            }
        }
        return nullptr;
    }

private:
    std::vector<std::pair<TObjectLink, TOrvaneObject>> m_entries;
};

// Points the link field at the copy when it names a mapped record.
void Redirect(TOrvaneObject& record, int32_t fieldId, const TRecordMap& map)
{
    if (const TOrvaneObject* copy = map.Find(record.GetLink(fieldId))) {
        record.SetLink(fieldId, *copy, true);
    }
}

bool IsOneOf(int32_t command, std::initializer_list<int32_t> commands)
{
    for (const int32_t candidate : commands) {
        if (candidate == command) {
            return true;
        }
    }
    return false;
}

// Moves the references the upgrade knows of from the original interface and its buttons,
// conditions and values to the copy.
void RedirectReferences(const TOrvane& project, const TOrvaneObject& original,
                        const TOrvaneObject& copy)
{
    TRecordMap interfaceMap;
    interfaceMap.Add(original, copy);
    TRecordMap buttons;
    buttons.AddList(original, copy, kInterfaceButtons);
    TRecordMap conditionsAndValues;
    conditionsAndValues.AddList(original, copy, kInterfaceConditions);
    conditionsAndValues.AddList(original, copy, kInterfaceValues);
    TRecordMap conditions;
    conditions.AddList(original, copy, kInterfaceConditions);

    for (TOrvaneObject* part : TUpgradeRecordList::OfTable(project, eActionParts)) {
        const int32_t command = part->GetInt(kPartCommand);
        if (IsOneOf(command, {45, 95, 105})) {
            Redirect(*part, kPartLinkA, buttons);
        }
        if (IsOneOf(command, {56, 90, 112})) {
            Redirect(*part, kPartLinkA, interfaceMap);
        }
        Redirect(*part, kPartLinkA, conditionsAndValues);
        Redirect(*part, kPartLinkB, conditionsAndValues);
    }
    for (TOrvaneObject* action : TUpgradeRecordList::OfTable(project, eActions)) {
        Redirect(*action, kActionCommand, buttons);
    }
    for (TOrvaneObject* interface : TUpgradeRecordList::OfTable(project, eInterfaces)) {
        Redirect(*interface, kInterfaceStandardCommand, buttons);
    }
    for (TOrvaneObject* object : TUpgradeRecordList::OfTable(project, eObjects)) {
        Redirect(*object, kObjectVisibilityCondition, conditions);
    }
    for (TOrvaneObject* button : TUpgradeRecordList::OfTable(project, eButtons)) {
        Redirect(*button, kButtonCondition, conditions);
        const TUpgradeRecordList grouped =
            TUpgradeRecordList::OfLinkList(*button, kButtonGroupedCommands, false);
        std::vector<TOrvaneObject> members;
        members.reserve(grouped.size());
        bool replaced = false;
        for (const TOrvaneObject* member : grouped) {
            const TOrvaneObject* mapped = buttons.Find(*member);
            replaced = replaced || mapped != nullptr;
            members.push_back(mapped != nullptr ? *mapped : *member);
        }
        if (replaced) {
            TObjectVector list;
            for (TOrvaneObject& member : members) {
                list.push_back(&member);
            }
            button->SetLinkList(kButtonGroupedCommands, list, true);
        }
    }
}

} // namespace

void TProjectUpgrade::CreateInterfaceClasses()
{
    TOrvaneObject game;
    m_project.GetGameObject(game);
    std::vector<TOrvaneObject> classes;
    for (const char* name : kDefaultInterfaceClassNames) {
        TOrvaneObject interfaceClass;
        m_project.CreateObject(interfaceClass, eInterfaceClasses, game, kGameInterfaceClasses);
        interfaceClass.SetString(kInterfaceClassName, name, kWriteIfChanged);
        classes.push_back(interfaceClass);
    }
    m_classes.main = classes[kMainClass];
    m_classes.inventory = classes[kInventoryClass];
    m_classes.miscellaneous = classes[kMiscellaneousClass];
}

void TProjectUpgrade::MoveCharacterInterfacesToTheGame()
{
    TOrvaneObject game;
    m_project.GetGameObject(game);
    for (TOrvaneObject* character : TUpgradeRecordList::OfTable(m_project, eCharacters)) {
        const TUpgradeRecordList interfaces =
            TUpgradeRecordList::OfLinkList(*character, kCharacterInterfaces, true);
        std::vector<TOrvaneObject> kept;
        kept.reserve(interfaces.size());
        int32_t place = 1;
        bool allMoved = true;
        for (const TOrvaneObject* original : interfaces) {
            // An interface listed twice was moved at its first place already.
            if (original->IsNull()) {
                continue;
            }
            // A damaged file may list other records there; they are no interfaces to move.
            if (original->GetObjectLink().tableId != eInterfaces) {
                wxLogWarning("The character '%s' lists the record '%s', which is no interface, "
                             "among its interfaces; it was left out.",
                             character->GetName(), original->GetName());
                continue;
            }
            TOrvaneObject interface(*original);
            if (original->GetParentLink() == character->GetObjectLink()) {
                // Where no copy could be made (the table has no id left), the character keeps
                // its own interface rather than losing it.
                if (m_project.DuplicateObject(interface, *original, game, kGameInterfaces)
                        .IsNull()) {
                    interface = *original;
                    allMoved = false;
                } else {
                    RedirectReferences(m_project, *original, interface);
                    m_project.DeleteObject(*original);
                }
            }
            const TOrvaneObject& interfaceClass = place == 1   ? m_classes.main
                                                  : place == 2 ? m_classes.inventory
                                                               : m_classes.miscellaneous;
            interface.SetLink(kInterfaceClass, interfaceClass, true);
            kept.push_back(interface);
            ++place;
        }
        if (!allMoved) {
            // The list keeps its links, child links to the interfaces left in place among them.
            wxLogError("Not every interface of the character '%s' could be moved to the game; "
                       "the character keeps the others.",
                       character->GetName());
            continue;
        }
        TObjectVector list;
        for (TOrvaneObject& interface : kept) {
            list.push_back(&interface);
        }
        character->SetLinkList(kCharacterInterfaces, list, true);
    }
}
