// The state of a running game as text, one line per value, for proving that a savegame loads
// the game as it was saved: a listing taken right after a save and one taken right after loading
// that savegame compare with a plain diff. It holds every record and field that a savegame stores
// (the game record and every table a savegame keeps, with each record's identity) and the
// run-time state that a load rebuilds from them (the scene, the characters' places and walks,
// the running actions, texts and animations, the interfaces with their items, the dialog). Each
// line names its record and field, so a difference says what differs. The fields named in
// kTransientStateFields are left out, and so are the animations that follow the mouse (the
// pointer's) or a walk that a load plans again (a walker's walk animation); the animations that
// savegames leave out are listed by what they play, not by their records (and not at all for a
// character away from the scene shown, whom the load starts none for). FirstDifferentLine
// (data/ProjectComparison.h) names the first line in which two listings differ. Test code only;
// main thread, with the game control's project loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TGameControl;

// A field that two listings of the same state may rightly show differently, with the reason;
// table id -1 is the game record. Some fields differ only in a certain case: the listing then
// leaves them out only in that case, or lists them as the game reads them.
struct TTransientStateField
{
    enum TCase
    {
        // Left out of every record.
        eAlways,
        // Left out of the records of characters that walk.
        eWhileWalking,
        // Left out of the records of texts that a character says.
        eOfSpeaker,
        // A negative value is listed as 0, which is what a load makes of it.
        eNegativeIsNone,
        // A value outside 0 to 100 is listed as the nearer of them, which the load writes.
        eWithinPercent,
    };
    int32_t tableId;
    int32_t fieldId;
    TCase when;
    const char* reason;
};

// The one list of the fields the listing leaves out or lists as the game reads them.
extern const std::vector<TTransientStateField> kTransientStateFields;

// The game's state, sorted and stable: the same state gives the same text in any process. The
// listing changes nothing (the dialog chooser is reached through a non-const accessor).
std::string ListGameState(TGameControl& control);
// The listing without the scene's changing flag. A load's restore leaves the game inside the
// change that shows the restored scene, which the load completes after the scene's begin actions
// (TGameControl::SetRestoredObserver): a listing taken there is compared without it.
std::string WithoutSceneChanging(std::string listing);
