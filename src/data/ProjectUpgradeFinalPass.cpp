// The pass that follows every project load, whatever the file's version: pictures without a
// file go, objects get a stand position from their scene's way system, random values are drawn,
// the scroll margins follow the resolution, mirrored animations are made again from their
// sources, and a game with scenes must name its first character.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/log.h>

#include "data/DataGroup.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/Link.h"
#include "data/ObjectLink.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/ProjectUpgrade.h"
#include "data/Sprite.h"
#include "data/TTAnimation.h"
#include "data/TTValue.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "data/UpgradeRecordList.h"
#include "data/ValueSlot.h"
#include "data/ValueTypes.h"

namespace {

// Animations.

// The stand position that means "none".
constexpr TPoint kNoPosition{-1, -1};
// How many ancestors name a self-mirroring animation in its warning.
constexpr int32_t kQualifiedNameDepth = 3;

// The values of a mirrored animation's source as they were before the pass: what the animations
// that mirror it copy, whatever the pass does to the source itself when it mirrors another.
struct TMirrorSource
{
    TObjectLink link;
    // Unowned field storage of the source's type group (no project, so no link-index entries).
    std::unique_ptr<TDataGroup> values;
    // The fields a mirror takes: all but its own mirror link and direction, the frame-event
    // list (set apart) and the fields in which the source holds records of its own (a copy
    // never takes over another record's children).
    std::vector<int32_t> fields;
    std::vector<TObjectLink> frameEvents;
};

bool HoldsChildren(const TDataGroup& group, const TFieldDefinition& definition)
{
    const uint8_t* slot = group.GetValueSlot(definition);
    if (slot == nullptr) {
        return false;
    }
    if (definition.GetValueType() == eValueLink) {
        return LinkValue(slot).HasFlagBit0();
    }
    if (definition.GetValueType() == eValueLinkList) {
        // A list holds children when its first link does.
        const TLinkList& list = LinkListValue(slot);
        return !list.empty() && list.front().HasFlagBit0();
    }
    return false;
}

std::unique_ptr<TMirrorSource> TakeMirrorSource(const TOrvaneObject& source)
{
    const TDataGroup& group = *source.GetDataGroup();
    auto snapshot = std::make_unique<TMirrorSource>();
    snapshot->link = source.GetObjectLink();
    snapshot->values = std::make_unique<TDataGroup>(nullptr, group.GetTypeGroup(), nullptr);
    snapshot->values->CopyFrom(group, nullptr, false);
    for (const auto& definition : group.GetTypeGroup()->GetFieldList()) {
        const int32_t fieldId = definition->GetFieldId();
        if (fieldId == kAnimationMirrorSource || fieldId == kAnimationDirection ||
            fieldId == kAnimationFrameEvents || HoldsChildren(group, *definition)) {
            continue;
        }
        snapshot->fields.push_back(fieldId);
    }
    for (const TOrvaneObject* event :
         TUpgradeRecordList::OfLinkList(source, kAnimationFrameEvents, false)) {
        snapshot->frameEvents.push_back(event->GetObjectLink());
    }
    return snapshot;
}

// The mirror's frame events become plain links to the source's. When the source names events
// the mirror holds itself (an animation that mirrors itself, or two that mirror each other),
// the list stays: replacing it would delete those very records.
void TakeFrameEvents(TOrvane& project, TOrvaneObject& mirror, const TMirrorSource& source)
{
    std::vector<TOrvaneObject> events;
    events.reserve(source.frameEvents.size());
    for (const TObjectLink& link : source.frameEvents) {
        TOrvaneObject event;
        if (!project.ResolveLink(link, event, false)) {
            continue;
        }
        if (event.GetParentLink() == mirror.GetObjectLink()) {
            return;
        }
        events.push_back(event);
    }
    const TUpgradeRecordList current =
        TUpgradeRecordList::OfLinkList(mirror, kAnimationFrameEvents, false);
    bool same = static_cast<int32_t>(events.size()) == mirror.GetListSize(kAnimationFrameEvents) &&
                current.size() == events.size();
    for (size_t i = 0; same && i < events.size(); ++i) {
        same = current[i].Equals(events[i]);
    }
    if (same) {
        return;
    }
    TObjectVector list;
    for (TOrvaneObject& event : events) {
        list.push_back(&event);
    }
    mirror.SetLinkList(kAnimationFrameEvents, list, true);
}

} // namespace

bool TProjectUpgrade::RunFinalPass(bool skip)
{
    DropEmptyObjectPictures();
    PlaceObjectsWithoutStandPosition();
    DrawRandomValues();
    SetScrollMargins();
    if (skip) {
        return true;
    }
    RefreshMirroredAnimations();
    return CheckFirstCharacter();
}

void TProjectUpgrade::DropEmptyObjectPictures()
{
    // The pictures to delete are collected first: a deletion changes the records walked.
    std::vector<TObjectLink> doomed;
    for (TOrvaneObject* object : TUpgradeRecordList::OfTable(m_project, eObjects)) {
        const TOrvaneObject picture = object->GetLink(kObjectPicture);
        if (picture.IsNull() || picture.GetObjectLink().tableId != eSprites ||
            !picture.GetSprite(kSpritePicture).HasNoPath()) {
            continue;
        }
        if (picture.GetParentLink() == object->GetObjectLink()) {
            // Deleting the object's own picture record clears the field with it.
            doomed.push_back(picture.GetObjectLink());
        } else {
            // A picture record that belongs to another record is only let go.
            object->ClearLink(kObjectPicture, true);
        }
    }
    for (const TObjectLink& link : doomed) {
        TOrvaneObject picture;
        if (m_project.ResolveLink(link, picture, false)) {
            m_project.DeleteObject(picture);
        }
    }
}

void TProjectUpgrade::PlaceObjectsWithoutStandPosition()
{
    for (TOrvaneObject* object : TUpgradeRecordList::OfTable(m_project, eObjects)) {
        if (object->GetBool(kObjectIsItem) ||
            object->GetPoint(kObjectStandPosition) != kNoPosition) {
            continue;
        }
        const TOrvaneObject scene = object->GetParent();
        if (scene.IsNull() || scene.GetObjectLink().tableId != eScenes) {
            continue;
        }
        const TOrvaneObject waySystem = scene.GetLink(kSceneWaySystem);
        if (waySystem.IsNull() || waySystem.GetObjectLink().tableId != eWaySystems) {
            continue;
        }
        const TUpgradeRecordList points =
            TUpgradeRecordList::OfLinkList(waySystem, kWaySystemPoints, false);
        if (!points.empty()) {
            object->SetPoint(kObjectStandPosition, points[0].GetPoint(kPointPosition),
                             kWriteIfChanged);
        }
    }
}

void TProjectUpgrade::DrawRandomValues()
{
    for (TOrvaneObject* value : TUpgradeRecordList::OfTable(m_project, eValues)) {
        if (value->GetBool(kValueRandom)) {
            // The guarded draw: bounds the wrong way round are swapped, never divided by zero.
            TTValue(*value).SetRandom(value->GetInt(kValueRandomMin),
                                      value->GetInt(kValueRandomMax));
        }
    }
}

void TProjectUpgrade::SetScrollMargins()
{
    TOrvaneObject game;
    m_project.GetGameObject(game);
    const TPoint resolution = game.GetPoint(kGameResolution);
    const bool valid = resolution.x >= 1 && resolution.y >= 1;
    game.SetInt(kGameFollowMarginX, valid ? resolution.x / 6 : 100, kWriteSilently);
    game.SetInt(kGameFollowMarginY, valid ? resolution.y / 16 : 30, kWriteSilently);
}

void TProjectUpgrade::RefreshMirroredAnimations()
{
    const TUpgradeRecordList animations = TUpgradeRecordList::OfTable(m_project, eAnimations);
    // Every source is taken as it is before any mirror changes, so that a mirror of a mirror
    // gets the same values whatever the order of the object ids.
    std::vector<std::unique_ptr<TMirrorSource>> sources;
    const auto findSource = [&sources](const TObjectLink& link) -> const TMirrorSource* {
        for (const auto& source : sources) {
            if (source->link == link) {
                return source.get();
            }
        }
        return nullptr;
    };
    for (const TOrvaneObject* animation : animations) {
        const TOrvaneObject source = animation->GetLink(kAnimationMirrorSource);
        if (!source.IsNull() && source.GetObjectLink().tableId == eAnimations &&
            findSource(source.GetObjectLink()) == nullptr) {
            sources.push_back(TakeMirrorSource(source));
        }
    }

    for (TOrvaneObject* animation : animations) {
        if (animation->IsNull()) {
            continue;
        }
        const TOrvaneObject sourceRecord = animation->GetLink(kAnimationMirrorSource);
        const TMirrorSource* source =
            sourceRecord.IsNull() ? nullptr : findSource(sourceRecord.GetObjectLink());
        if (source == nullptr) {
            continue;
        }
        if (source->link == animation->GetObjectLink()) {
            wxLogWarning("The animation '%s' (id: %d) mirrors itself.",
                         animation->GetQualifiedName(kQualifiedNameDepth),
                         animation->GetObjectLink().objectId);
        }
        // The mirror keeps its own name, its own direction and its link to the source.
        animation->GetDataGroup()->CopyFrom(*source->values, &source->fields, false);
        TTAnimation(*animation).SetFramesMirrored(true);
        TakeFrameEvents(m_project, *animation, *source);
    }
}

bool TProjectUpgrade::CheckFirstCharacter()
{
    TOrvaneObject game;
    m_project.GetGameObject(game);
    if (m_project.GetObjectCount(eScenes) > 0 && game.GetLink(kGameStartCharacter).IsNull()) {
        wxLogError("The game must have one character activated as first character in the game "
                   "settings");
        return false;
    }
    return true;
}
