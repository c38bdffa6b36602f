/*
 * Turns the demo's story into one string of scripted input items, so that a player program can run
 * it unattended. AddPlaythrough goes through the story in order and hands clicks, keys and
 * screenshots to a TScript, which appends them to its item string and remembers the frames of its
 * clicks. The helpers above it turn layout constants and named probes into points to click. The
 * frames build on one another in the header, so moving one moves those derived from it.
 */
#include "PlaythroughScript.h"

#include <gtest/gtest.h>

#include "PlayerRun.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoMenus.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProject.h"
#include "demo/DemoStory.h"

namespace demo_playthrough {

// Half a glyph is added to the line's top so that the point lies in the middle of its height;
// index 0 is the top line.
TPoint DialogLine(int32_t index)
{
    return TPoint{kDialogArea.x + 88,
                  kDialogArea.y + index * kDialogLinePitch + kDemoGlyphHeight / 2};
}

TRect SlotArea(int32_t k)
{
    return TRect{kLogbookSlotLeft + k * kLogbookSlotPitch, kLogbookSlotTop, kLogbookSlotWidth,
                 kLogbookSlotHeight};
}

TPoint ProbePoint(const std::vector<TDemoProbe>& probes, const std::string& what)
{
    for (const TDemoProbe& probe : probes) {
        if (what == probe.what) {
            return TPoint{probe.x, probe.y};
        }
    }
    // ADD_FAILURE marks the test as failed without leaving the function, so the caller goes on
    // with a default point.
    ADD_FAILURE() << "no probe of the " << what;
    return TPoint{};
}

void TScript::Click(const TPoint& point, int32_t frame)
{
    Add("click=" + PointItem(point), frame);
    m_clickFrames.insert(frame);
}

void TScript::Shot(const std::string& path, int32_t frame)
{
    if (!path.empty()) {
        Add("shot=" + path, frame);
    }
}

void AddPlaythrough(TScript& script, const TShotPath& shot, std::vector<std::string>& lineShots)
{
    const TPoint use = CommandButtonCentre(1);
    const TPoint talk = CommandButtonCentre(2);
    const TPoint oilCan{kOilCanPlace.x + kItemSize / 2, kOilCanPlace.y + kItemSize / 2};
    const TPoint gull{kGullLegBandX, kGullLegBandY};
    const TPoint door = ProbePoint(GetBeachProbes(), "door");
    const TPoint lamp = ProbePoint(GetLighthouseProbes(), "lamp's flame");
    // Picked up, the oil can shows in the second slot of the pockets.
    const TPoint pocketedCan = RectCentre(kSlotRects[1], kPocketsPosition);
    const TPoint logbookButton = RectCentre(kLogbookButtonRect, kGameMenuPosition);
    const auto slot = [](int32_t k) { return RectCentre(SlotArea(k)); };

    // The intro plays and is skipped with Escape after a fifth of a second of it.
    if (!shot("intro").empty()) {
        // Raw, since the item carries its own number after the @: milliseconds of the video, not a
        // frame. It has to lie below the Escape's 200, or the video is gone before the shot.
        script.Raw("videoshot=" + shot("intro") + "@100");
    }
    script.Raw("videokey=Escape@200");
    // The frame in which a line is moved on with a key shows it, for the check of its contrast.
    const auto lineShot = [&](int32_t frame) {
        const std::string path = shot("line-" + std::to_string(frame));
        if (!path.empty()) {
            lineShots.push_back(path);
            script.Shot(path, frame);
        }
    };
    for (const int32_t frame : kOpeningLines) {
        lineShot(frame);
        script.Tap("Space", frame);
    }
    script.Click(use, kTakeCan);
    // A command takes two clicks, the button and then its object, here two frames apart.
    script.Click(oilCan, kTakeCan + 2);
    lineShot(kCanLineRead);
    script.Tap("Space", kCanLineRead);
    script.Shot(shot("can"), kCanTaken);

    script.Click(talk, kTalkToGull);
    script.Click(gull, kTalkToGull + 2);
    script.Shot(shot("gull"), kStormChosen);
    script.Click(DialogLine(1), kStormChosen);
    for (int32_t step = 1; step <= kSpacesPerChoice; ++step) {
        // With kStormChosen at 800 the keys fall on frames 810 to 850 and the line shots on 810
        // and 820; the next choice is clicked at 860, after the last spare key.
        if (step <= kLinesPerChoice) {
            lineShot(kStormChosen + step * kSpaceStep);
        }
        script.Tap("Space", kStormChosen + step * kSpaceStep);
    }
    script.Shot(shot("sea"), kSeaTalkShown);
    script.Click(DialogLine(0), kSeaTalkShown);
    for (int32_t step = 1; step <= kSpacesPerChoice; ++step) {
        if (step <= kLinesPerChoice) {
            lineShot(kSeaTalkShown + step * kSpaceStep);
        }
        script.Tap("Space", kSeaTalkShown + step * kSpaceStep);
    }
    script.Shot(shot("upper"), kUpperTalkShown);
    script.Click(DialogLine(2), kUpperTalkShown);
    for (int32_t step = 1; step <= kSpacesPerChoice; ++step) {
        if (step <= kLinesPerChoice) {
            lineShot(kUpperTalkShown + step * kSpaceStep);
        }
        script.Tap("Space", kUpperTalkShown + step * kSpaceStep);
    }
    script.Shot(shot("bye"), kTalkOver);

    script.Click(use, kUseDoor);
    script.Click(door, kUseDoor + 2);
    // The taps run from frame 1006 to 1606 in steps of 4, 151 in all; the shot of the inside
    // follows eight frames after the last.
    for (int32_t frame = kFirstEscape; frame <= kLastEscape; frame += kEscapeStep) {
        script.Tap("Escape", frame);
    }
    script.Shot(shot("inside"), kInside);

    script.Click(logbookButton, kFirstSave);
    script.Shot(shot("logbook"), kFirstSave + 4);
    script.Click(slot(0), kFirstSave + 4);
    script.Click(RectCentre(kSaveButtonRect), kFirstSave + 6);
    script.Shot(shot("saved-first"), kFirstSave + 10);
    script.Click(RectCentre(kBackButtonRect), kFirstSave + 12);
    script.Click(kFloorWayPoints[1], kWalkOnTheFloor);
    script.Shot(shot("walked"), kWalked);

    script.Tap("F5", kSecondSave);
    // The second savegame and two more, which fill the page, so that the page after it holds
    // the next one.
    for (int32_t k = 1; k < kLogbookSlotCount; ++k) {
        // Slot k is clicked at kSecondSave + 4k and saved two frames later: for k = 1 that is 1938
        // and 1940. Slot 0 is left out, since it holds the first savegame, which is loaded below.
        script.Click(slot(k), kSecondSave + 4 * k);
        script.Click(RectCentre(kSaveButtonRect), kSecondSave + 4 * k + 2);
    }
    script.Shot(shot("saved-second"), kSecondSave + 20);
    script.Click(RectCentre(kLaterButtonRect), kSecondSave + 22);
    script.Shot(shot("later"), kSecondSave + 26);
    // Back to the first page before slot 0 is clicked, because the same area on the later page
    // stands for another savegame.
    script.Click(RectCentre(kEarlierButtonRect), kSecondSave + 28);
    script.Click(slot(0), kSecondSave + 32);
    script.Click(RectCentre(kLoadButtonRect), kSecondSave + 34);
    script.Shot(shot("loaded"), kLoaded);

    // Delete asks first; Yes deletes.
    script.Tap("F5", kDelete);
    script.Click(slot(1), kDelete + 4);
    script.Click(RectCentre(kDeleteButtonRect), kDelete + 6);
    script.Click(RectCentre(kYesButtonRect), kDelete + 8);
    script.Shot(shot("deleted"), kDelete + 12);
    script.Tap("Escape", kDelete + 14);

    script.Click(use, kOilTheLamp);
    script.Click(pocketedCan, kOilTheLamp + 2);
    script.Click(lamp, kOilTheLamp + 4);
    lineShot(kOilLineRead);
    script.Tap("Space", kOilLineRead);
    script.Click(use, kLightTheLamp);
    script.Click(lamp, kLightTheLamp + 2);
    lineShot(kLightTheLamp + 10);
    script.Tap("Space", kLightTheLamp + 10);
    // The step depends on the frame just shot: from 2492 every 20 frames up to 3072, where the
    // comparison with kLightTheLamp + 600 fails, then every 100 up to 4772. The next would be
    // 4872, the click's own frame, so the loop ends before it.
    for (int32_t frame = kLightTheLamp + kEndingCloseShotStep; frame < kClickTheEnd;
         frame +=
         frame < kLightTheLamp + kEndingCloseShotFrames ? kEndingCloseShotStep : kEndingShotStep) {
        const std::string path = shot("ending-" + std::to_string(frame));
        if (!path.empty()) {
            lineShots.push_back(path);
            script.Shot(path, frame);
        }
    }
    script.Shot(shot("the-end"), kClickTheEnd - 1);
    script.Click(kTheEndPosition, kClickTheEnd);
    script.Shot(shot("late"), kLate);
    script.Raw("frames=" + std::to_string(kLate));
}

} // namespace demo_playthrough
