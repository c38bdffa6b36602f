// TOrvaneGame is the game project: the project of this program with its catalogue of 36 tables,
// the XML names T1 to T750, the 38 type groups rebuilt for the version of every file read, the
// game record with its defaults, and the load sequences of the game and of savegames. The game
// control owns one for the whole run and may make a short-lived second one to read savegame
// headers; the type groups, the field index and the XML names are process-wide. Main thread only.
#pragma once

#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/Orvane.h"

class TSignalSlot;
class wxEvtHandler;

// The project format this program writes and to which loaded data is upgraded.
inline constexpr int32_t kGameCurrentVersion = 158;

class TOrvaneGame : public TOrvane
{
public:
    // Registers the XML names and the catalogue, builds the type groups for the current version
    // unless they already describe it, and gives the game record its defaults.
    TOrvaneGame();
    // Leaves the type groups built for the current version, whatever file it read last.
    ~TOrvaneGame() override;

    // Runs the 38 type-group builders for the file version, in their fixed order.
    void BuildTypeGroups(int32_t fileVersion) override;
    // The pass the upgrade of projects older than version 129 runs: orders the direction
    // animations of every outfit by direction and gives each item's animation the item's name.
    bool FixUpAfterLoad() override;
    // Empties the project, then gives the game record its defaults.
    bool InitGameObject();

    // Loads the game's project in a mode of the reader (the game control runs the start-up pass
    // through LoadFile and the main pass through here). With changeDirectory the file must exist
    // and its directory becomes the process's current directory; the file is then opened by its
    // name relative to the current directory. An older project is then upgraded and every
    // project goes through the pass that follows each load (UpgradeLoadedData; mode 2 leaves
    // part of it out); the result is false when they refuse the project. Ends with the type
    // groups built for the current version, no legacy values and the modified flag clear.
    bool LoadGame(const wxFileName& fileName, const wxString& passPhrase, int32_t mode,
                  bool changeDirectory, TSignalSlot* signalReceiver, wxEvtHandler* eventReceiver);
    // Restores a savegame into the loaded project. The savegame is first read completely into a
    // scratch project that mirrors this project's records; only when that succeeds is it read
    // into this project, so a damaged savegame leaves the running game as it was; an older
    // savegame's fields are then brought up to date. Ends with the type groups built for the
    // current version and no legacy values.
    bool LoadSavegame(const wxFileName& fileName, const wxString& passPhrase);

    // Brings a project read from a file of the version into its current form and runs the pass
    // that follows every project load (ProjectUpgrade.cpp); skip leaves the mirrored animations
    // and the first-character check out. Runs while the type groups still describe the file's
    // version. False when the project cannot be used.
    bool UpgradeLoadedData(int32_t fileVersion, bool skip);
    // Brings the savegame fields read from a savegame of the version up to date.
    bool UpgradeSavegameData(int32_t version);

private:
    // Gives this (empty) project a record with the same object id and sort index for every
    // record of the source's tables that are not savegame-only, so that a savegame read into it
    // finds the same records to update as in the source.
    void MirrorRecordsOf(const TOrvane& source);
};

// Registers the names "T1" to "T750" unless they are registered already. A registration that
// fails ends the process.
void CreateXMLNames();
// Whether the 38 type groups and the field index describe files of this version.
bool AreTypeGroupsBuiltFor(int32_t fileVersion);
// Frees the XML name registry, empties the field index and frees the XML parser's global state;
// once, at shutdown.
void ReleaseSchemaGlobals();
