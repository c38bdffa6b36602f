// The record schema of the game record.

#include "data/SchemaGame.h"

#include <cstdlib>
#include <ctime>
#include <wx/string.h>

#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/SchemaBuilders.h"
#include "data/SchemaFields.h"
#include "data/StaticTypeGroups.h"

void BuildGameTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetGameTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 370, eValueString, 35, -1);                // random number text, set on creation
    Savegame(group, 537, eValueString, -1, -1);               // savegame description
    Project(group, 117, eValueLinkList, eScenes, 1, -1);      // the game's scenes
    Project(group, 118, eValueLinkList, eCharacters, 1, -1);  // the game's characters
    Project(group, 662, eValueLinkList, eInterfaces, 99, -1); // the game's interfaces
    Project(group, 120, eValueLinkList, eFonts, 1, -1);       // the game's fonts
    Project(group, 259, eValueLinkList, eLanguages, 23, -1);  // the game's languages
    Project(group, 121, eValueLink, kAnyTable, 1, -1);        // start scene
    Project(group, 349, eValueLinkList, eObjects, 26, -1);    // the game's items
    Project(group, 358, eValueLink, kAnyTable, 26, -1);       // loading screen settings
    Project(group, 124, eValueString, 1, -1);
    Project(group, 125, eValueString, 1, -1);             // text rewritten by the version upgrade
    Project(group, 126, eValuePoint, 1, -1);              // game resolution in pixels
    Project(group, 215, eValueLinkList, eCursors, 8, -1); // the game's cursors
    Project(group, 224, eValuePath, 15, -1);              // intro video file
    Both(group, 244, eValueInt, 21, -1, 100, -1);       // standard-command mode after interactions
    Both(group, 234, eValueInt, 17, -1, 47, -1);        // scene fade duration in ms
    Both(group, 246, eValueInt, 22, -1, 100, -1);       // scroll speed in pixels per second
    Project(group, 247, eValueBool, 22, -1);            // flag passed with the intro video
    Project(group, 303, eValueLink, kAnyTable, 23, -1); // the start character
    Both(group, 304, eValueInt, 23, -1, 100, -1);       // right-click mode
    Both(group, 305, eValueBool, 23, -1, 100, -1);      // a used item replaces the cursor
    Both(group, 306, eValueLink, 23, -1, 100, -1);      // current language
    Project(group, 318, eValueLinkList, eActions, 23, -1); // the game's actions
    Project(group, 368, eValueLink, kAnyTable, 34, -1);    // start action
    Project(group, 337, eValueLink, kAnyTable, 24, -1);    // right-click action
    Project(group, 369, eValueString, 35, -1);
    Both(group, 377, eValueInt, 37, -1, 100, -1);                     // hold threshold in ms
    Both(group, 378, eValueInt, 37, -1, 100, -1);                     // double-click mode
    Project(group, 379, eValueLink, kAnyTable, 37, -1);               // double-click action
    Both(group, 380, eValueInt, 37, -1, 100, -1);                     // hold-release mode
    Project(group, 381, eValueLink, kAnyTable, 37, -1);               // hold-release action
    Both(group, 385, eValueInt, 39, -1, 100, -1);                     // hold mode
    Project(group, 386, eValueLink, kAnyTable, 39, -1);               // hold action
    Project(group, 448, eValueLinkList, eParticleContainers, 41, -1); // the particle containers
    Both(group, 547, eValueInt, 44, -1, 47, -1);                      // scene change effect
    Project(group, 548, eValueInt, 45, -1);    // nearest-neighbour minification filter
    Project(group, 549, eValueInt, 45, -1);    // nearest-neighbour magnification filter
    Savegame(group, 468, eValueLink, -1, -1);  // current character
    Savegame(group, 469, eValueLink, -1, -1);  // current scene
    Savegame(group, 470, eValuePoint, -1, -1); // scroll position
    Savegame(group, 471, eValuePoint, -1, -1); // scroll target
    Savegame(group, 472, eValueBool, -1, -1);  // scrolling towards the scroll target
    Savegame(group, 473, eValueInt, -1, -1);   // horizontal scroll direction
    Savegame(group, 474, eValueInt, -1, -1);   // vertical scroll direction
    Savegame(group, 475, eValueBool, -1, 99);
    Savegame(group, 476, eValueLink, -1, -1); // running dialog
    Savegame(group, 477, eValueLink, -1, -1); // blocking text being shown
    Savegame(group, 478, eValueLinkList, 1, 99);
    Both(group, 628, eValueBool, 100, -1, 100, -1); // interfaces are hidden on menu scenes
    Savegame(group, 479, eValueBool, -1, -1);       // interfaces hidden
    Savegame(group, 480, eValueBool, -1, -1);       // cursor hidden
    Savegame(group, 481, eValueLink, -1, -1);       // temporary action
    // The player gives this field no meaning, but it remains a savegame field of every version
    // from 99 on and is carried along like any other.
    Savegame(group, 482, eValueLink, 99, -1);
    Savegame(group, 483, eValueLink, -1, -1); // command of the recorded interaction
    Savegame(group, 484, eValueLink, -1, -1); // item of the recorded interaction
    Savegame(group, 485, eValueBool, -1, -1); // the recorded interaction has an item
    Savegame(group, 615, eValueInt, 100, -1); // type of the recorded interaction
    Savegame(group, 486, eValueLink, -1, -1); // saved object under the cursor
    Savegame(group, 556, eValueInt, 47, 99);
    Savegame(group, 487, eValueBool, -1, 47);
    Savegame(group, 561, eValueBool, 50, -1);           // scrolling follows the current character
    Savegame(group, 611, eValueLink, 100, -1);          // character the scrolling follows
    Project(group, 562, eValueInt, 51, -1);             // left-click mode
    Project(group, 563, eValueLink, kAnyTable, 51, -1); // left-click action
    Both(group, 565, eValueBool, 52, -1, 100, -1); // texts skippable while the cursor is hidden
    Both(group, 578, eValueBool, 55, -1, 100, -1);
    Savegame(group, 579, eValueLink, 56, -1); // dialog suspended by a menu scene
    Project(group, 582, eValueBool, 58, -1);  // consulted when matching object actions
    Savegame(group, 583, eValueInt, 59, -1);  // text output mode
    Project(group, 616, eValuePath, 99, -1);
    Project(group, 617, eValueInt, 99, -1);   // number of 's' containers
    Project(group, 618, eValuePath, 99, -1);  // base path of the 's' containers
    Project(group, 619, eValueInt, 100, -1);  // number of 'c' containers
    Project(group, 620, eValuePath, 100, -1); // base path of the 'c' containers
    Project(group, 621, eValueInt, 100, -1);  // separate video files used when above 0
    Project(group, 622, eValuePath, 100, -1); // base path of the separate video files
    Project(group, 627, eValueString, 100, -1);
    Savegame(group, 610, eValueLink, 100, -1);     // active command
    Both(group, 588, eValueInt, 99, -1, 116, -1);  // action text mode
    Both(group, 589, eValueLink, 99, -1, 139, -1); // action text font
    Project(group, 590, eValueRect, 99, -1);       // action text rectangle
    // Declared on the project side only, although it is run-time state whose parameters 630 and
    // 631 are savegame fields: a savegame therefore does not keep a running shake.
    Project(group, 629, eValueBool, 99, -1); // screen shake running
    Savegame(group, 630, eValueInt, 99, -1); // first screen shake parameter
    Savegame(group, 631, eValueInt, 99, -1); // second screen shake parameter
    Both(group, 592, eValueInt, 99, -1, 99, -1);
    Both(group, 593, eValueInt, 99, -1, 99, -1);
    Savegame(group, 633, eValueLink, 99, -1);               // cutscene action being run
    Project(group, 642, eValueBool, 99, -1);                // flag read at every scene change
    Project(group, 643, eValueInt, 99, -1);                 // interaction lock
    Savegame(group, 646, eValueInt, 99, -1);                // text speed in percent
    Project(group, 651, eValueLinkList, eScripts, 100, -1); // the game's scripts
    Project(group, 661, eValueLinkList, eInterfaceClasses, 114, -1); // the game's interface classes
    Savegame(group, 667, eValueInt, 119, -1);            // horizontal follow scroll margin
    Savegame(group, 668, eValueInt, 119, -1);            // vertical follow scroll margin
    Project(group, 669, eValueInt, 118, -1);             // sprite cache size in megabytes
    Project(group, 670, eValueInt, 119, -1);             // number of 'i' containers
    Project(group, 671, eValuePath, 119, -1);            // base path of the 'i' containers
    Project(group, 682, eValueInt, 121, -1);             // an 'o' container is used when above 0
    Project(group, 683, eValuePath, 121, -1);            // path of the 'o' container
    Project(group, 685, eValueLink, kAnyTable, 125, -1); // link read by the action-part interpreter
    Savegame(group, 686, eValueLink, 126, -1);           // item in use
    Savegame(group, 687, eValueLink, 126, -1);           // object under the cursor
    Savegame(group, 689, eValueInt, 132, -1);            // horizontal screen-edge scroll margin
    Savegame(group, 690, eValueInt, 132, -1);            // vertical screen-edge scroll margin
    Project(group, 699, eValueBool, 134, -1);            // flag passed to video playback
    Project(group, 700, eValueString, 136, -1);          // company name
    Project(group, 701, eValueString, 136, -1);          // game name
    Savegame(group, 702, eValueInt, 59, -1);             // read when a text starts
    Project(group, 717, eValueLinkList, eModels, 141, 144); // legacy 3D-model list
    Savegame(group, 730, eValueBool, 146, -1);              // the item in use is held as the cursor
    Project(group, 731, eValueInt, 147, -1);                // number of picture loading threads
    Project(group, 732, eValueInt, 147, -1);           // buffer KB of each picture loading thread
    Project(group, 733, eValueInt, 147, -1);           // picture buffer size in kilobytes
    Both(group, 735, eValueLink, 151, -1, 150, 151);   // subtitle font of videos
    Both(group, 736, eValuePoint, 151, -1, 150, 151);  // subtitle position of videos
    Both(group, 737, eValueString, 151, -1, 150, 151); // subtitle language of videos
    Both(group, 738, eValueString, 151, -1, 150, 151); // audio language of videos
    Project(group, 739, eValueInt, 151, 154);          // legacy integer
    Project(group, 740, eValueInt, 151, 154);          // legacy integer
    Project(group, 743, eValueInt, 154, -1);           // texture pages are allocated up front
    Project(group, 745, eValueBool, 156, -1);          // nearest-neighbour scaling of the picture
    group.SetDefaultsCallback(SetGameDefaults);
    group.SetAfterReadCallback(InitGameSavegameFields);
}

void SetGameDefaults(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    TOrvaneObject loading;
    project->CreateObject(loading, eLoadings, record, 358);

    record.SetInt(234, 600, kWriteSilently);
    record.SetInt(547, eFadeInAndOut, kWriteSilently);
    record.SetPoint(126, TPoint{640, 480}, kWriteSilently);
    record.SetInt(246, 300, kWriteSilently);
    record.SetInt(377, 600, kWriteSilently);
    record.SetInt(548, 0, kWriteSilently);
    record.SetInt(549, 0, kWriteSilently);

    TOrvaneObject language;
    project->CreateObject(language, eLanguages, record, 259);
    record.SetLink(306, language, true);

    record.SetInt(244, eSetStdCommandOnSuccess, kWriteSilently);
    record.SetInt(304, eIndividualAction, kWriteSilently);
    record.SetInt(378, 0, kWriteSilently);
    record.SetInt(380, 0, kWriteSilently);
    record.SetInt(385, 0, kWriteSilently);
    record.SetInt(562, 0, kWriteSilently);
    record.SetBool(565, false, kWriteSilently);
    record.SetInt(588, eDrawActionTextAtCurrentPos, kWriteSilently);
    record.SetInt(617, 0, kWriteSilently);
    record.SetInt(619, 0, kWriteSilently);
    record.SetInt(670, 0, kWriteSilently);
    record.SetInt(682, 0, kWriteSilently);
    record.SetInt(621, 2, kWriteSilently);
    record.SetInt(592, 0, kWriteSilently);
    record.SetInt(593, 2, kWriteSilently);
    record.SetBool(642, true, kWriteSilently);
    record.SetInt(643, eDisableInteractionNever, kWriteSilently);
    record.SetBool(628, true, kWriteSilently);

    for (const char* name : kDefaultInterfaceClassNames) {
        TOrvaneObject interfaceClass;
        project->CreateObject(interfaceClass, eInterfaceClasses, record, 661);
        interfaceClass.SetString(660, name, kWriteIfChanged);
    }

    record.SetInt(669, 40, kWriteSilently);
    record.SetInt(689, 5, kWriteSilently);
    record.SetInt(690, 5, kWriteSilently);
    record.SetInt(731, 3, kWriteSilently);
    record.SetInt(732, 16384, kWriteSilently);
    record.SetInt(733, 40000, kWriteSilently);

    // The number is drawn from 0 to 32767, the range older players produced, whatever the C
    // library's RAND_MAX.
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    const int number = std::rand() % 32768;
    record.SetString(370, wxString::Format("%d", number), kWriteSilently);
}

int InitGameSavegameFields(TOrvaneObject& record)
{
    record.SetInt(583, eTextAndSpeechOutput, kWriteSilently);
    record.SetInt(702, 0, kWriteSilently);
    record.SetBool(480, false, kWriteSilently);
    record.SetBool(479, false, kWriteSilently);
    record.SetBool(629, false, kWriteSilently);
    record.SetInt(646, 100, kWriteSilently);
    record.SetPoint(736, TPoint{-1, -1}, kWriteSilently);
    return 0;
}
