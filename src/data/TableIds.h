// The ids of the project's 36 tables; the game record is object 1 of table -1. The same numbers
// name the tables in object links, in files and in scripts.
#pragma once

#include <cstdint>

enum TTableId : int32_t
{
    eGameTable = -1,
    eCharacters = 0,
    eInterfaces = 1,
    eButtons = 2,
    eFonts = 3,
    eScenes = 4,
    ePoints = 5,
    eObjects = 6,
    eActions = 7,
    eActionParts = 8,
    eAnimations = 9,
    eConditions = 10,
    eDialogs = 11,
    eDialogParts = 12,
    eSprites = 13,
    eTexts = 14,
    eCursors = 15,
    eCommentSets = 16,
    eOutfits = 17,
    eLanguages = 18,
    eTextLanguages = 19,
    eValues = 20,
    eLoadings = 21,
    eParticles = 22,
    eParticleContainers = 23,
    eActiveTexts = 24,
    eActiveActions = 25,
    eActiveAnimations = 26,
    eCommentSetEntries = 27,
    eAnimationFrames = 28,
    eWaySystems = 29,
    eScripts = 30,
    eInterfaceClasses = 31,
    eActionAreas = 32,
    eAreaActions = 33,
    eScriptVariables = 34,
    eModels = 35
};

inline constexpr int32_t kTableCount = 36;
