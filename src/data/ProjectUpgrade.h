// TProjectUpgrade brings the records of a project read from an older file (versions 99 to 157)
// into their version-158 form, step by step in ascending order of version, and runs the final
// pass that follows every project load, whatever its version; it also brings the savegame fields
// of an older savegame up to date. TOrvaneGame runs it from its load steps while the type groups
// still describe the file's version and the legacy values of the file are still there. It works
// on the project it is given and keeps nothing after it is gone. Main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "data/ActionPartUpgrade.h"

class TOrvane;
class TOrvaneObject;

// Project files older than this are refused: their data was converted by a separate tool.
inline constexpr int32_t kOldestUpgradableProjectVersion = 99;

class TProjectUpgrade
{
public:
    explicit TProjectUpgrade(TOrvane& project);

    // Runs every step whose version bound lies above the file version, then the final pass.
    // With skip set (full reads, load mode 2) the final pass leaves mirrored animations and the
    // first-character check out. False when the file version is refused or the project has
    // scenes but no first character; the changes made until then stay.
    bool UpgradeProject(int32_t fileVersion, bool skip);
    // Brings the savegame fields of a savegame of the version up to date.
    bool UpgradeSavegame(int32_t version);

private:
    // The steps, named by the version bound below which they run (ProjectUpgrade.cpp).
    void UpgradeBelow100();
    void UpgradeBelow101();
    void UpgradeBelow103();
    void UpgradeBelow104();
    void UpgradeBelow107();
    void UpgradeBelow108();
    void UpgradeBelow111();
    void UpgradeBelow112();
    void UpgradeBelow113();
    void UpgradeBelow114();
    void UpgradeBelow115();
    void UpgradeBelow118();
    void UpgradeBelow119();
    void UpgradeBelow121();
    void UpgradeBelow127();
    void UpgradeBelow129();
    void UpgradeBelow131();
    void UpgradeBelow134();
    void UpgradeBelow135();
    void UpgradeBelow137();
    void UpgradeBelow140();
    void UpgradeBelow142();
    void UpgradeBelow144();
    void UpgradeBelow147();
    void UpgradeBelow149();
    void UpgradeBelow152();
    void UpgradeVersions151To153();

    // Outfits and animations below 111 (ProjectUpgradeAnimations.cpp).
    void AddStandingAnimationsForStillPictures(TOrvaneObject& outfit);
    void AddStandingAnimationsForMirrors(TOrvaneObject& outfit);
    void DeleteEmptyWalkAnimations(TOrvaneObject& outfit);
    void TurnLastFramePositionsIntoFrameEvents();

    // Interface classes and game-held interfaces below 114 (ProjectUpgradeInterfaces.cpp).
    void CreateInterfaceClasses();
    void MoveCharacterInterfacesToTheGame();

    // The final pass after every project load (ProjectUpgradeFinalPass.cpp).
    bool RunFinalPass(bool skip);
    void DropEmptyObjectPictures();
    void PlaceObjectsWithoutStandPosition();
    void DrawRandomValues();
    void SetScrollMargins();
    void RefreshMirroredAnimations();
    bool CheckFirstCharacter();

    TOrvane& m_project;
    TUpgradeInterfaceClasses m_classes;
};

// Every occurrence of `from` in `text`, searched from left to right without overlap, replaced by
// `to`; the text itself when there is none or `from` is empty.
wxString ReplaceAll(const wxString& text, const wxString& from, const wxString& to);

// The clean-up of a text of a project older than version 100 after its line breaks were
// rewritten: a text of two or more characters loses its trailing spaces and line feeds, but
// never its first character; shorter texts stay as they are.
wxString TrimUpgradedText(const wxString& text);
