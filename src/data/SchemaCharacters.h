// The callbacks of the characters, actions and running actions. The builders in
// SchemaCharacters.cpp install them; the tables and the XML reader call them with a handle on the
// record, which stays the caller's. Main thread only.
#pragma once

class TOrvaneObject;

// A new character: its name text and first outfit (made current), scaling on at 100 percent and
// 10 pixels between the lines of its dialog chooser.
void SetCharacterDefaults(TOrvaneObject& record);
// Every character read from a project file starts visible, facing direction 0, fully opaque, at
// full walking speed and following nobody. The after-read callbacks run for project files only,
// so a restored savegame keeps its saved values.
int InitCharacterSavegameFields(TOrvaneObject& record);
// A new action under a character or in the game record's action fields is named "Action"; one
// under an object starts with the execution type of an action command.
void SetActionDefaults(TOrvaneObject& record);
// A new running action: before its first part, not pausing.
void SetActiveActionDefaults(TOrvaneObject& record);
