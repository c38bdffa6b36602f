// The callbacks of the remaining tables (area actions, scripts, animation frames, comment set
// entries, particle systems, outfits, cursors, dialog parts and fonts) and the script types. The
// builders in SchemaRemaining.cpp install the callbacks; the tables and the XML reader call them
// with a handle on the record, which stays the caller's. Main thread only.
#pragma once

#include <cstdint>

class TOrvaneObject;

// Script types of Scripts field 653, as the scripting layer names them.
enum TScriptType : int32_t
{
    eScriptTypeExecution = 0,
    eScriptTypeDefinition = 1
};

// A new area action: its action, started when a character enters the area, for every character.
void SetAreaActionDefaults(TOrvaneObject& record);
void SetScriptDefaults(TOrvaneObject& record);
void SetAnimationFrameDefaults(TOrvaneObject& record);
// A new comment set entry: its comment text.
void SetCommentSetEntryDefaults(TOrvaneObject& record);
void SetParticleContainerDefaults(TOrvaneObject& record);
// A new emitter: its parameters and its curves of 100 samples each.
void SetParticleDefaults(TOrvaneObject& record);
// A new outfit: its walk speed, four walk and four standing animations (front, back, left,
// right) and its 3D settings.
void SetOutfitDefaults(TOrvaneObject& record);
// A new cursor: the animations of its active and inactive state.
void SetCursorDefaults(TOrvaneObject& record);
// A new dialog part: its return mode and its three texts.
void SetDialogPartDefaults(TOrvaneObject& record);
// Every dialog part read from a project file is available again.
int InitDialogPartSavegameFields(TOrvaneObject& record);
// A new font: its alphabet of letters and digits and its spacing.
void SetFontDefaults(TOrvaneObject& record);
