// The callbacks of the scenes, conditions, action parts, animations, running animations and
// objects. The builders in SchemaScenes.cpp install them; the tables and the XML reader call them
// with a handle on the record, which stays the caller's. Main thread only.
#pragma once

class TOrvaneObject;

// A new scene: its name text, no edge scrolling, music at full volume and centred, one savegame
// slot per scroll step.
void SetSceneDefaults(TOrvaneObject& record);
// Every scene read from a project file starts at full brightness; the after-read callbacks run
// for project files only, so a restored savegame keeps its saved brightness.
int InitSceneSavegameFields(TOrvaneObject& record);
// A new condition: plain, with the AND operator.
void SetConditionDefaults(TOrvaneObject& record);
// A new action part: command 0 with integer arguments 0.
void SetActionPartDefaults(TOrvaneObject& record);
// A new animation: no offset, 20 ms per frame, one loop, normal replay.
void SetAnimationDefaults(TOrvaneObject& record);
// A new running animation: before its first frame, forward, not yet preloaded or active.
void SetActiveAnimationDefaults(TOrvaneObject& record);
// A new object: its name text and picture record, and full scroll factors.
void SetObjectDefaults(TOrvaneObject& record);
// Every object read from a project file starts fully opaque, with no fade under way.
int InitObjectSavegameFields(TOrvaneObject& record);
