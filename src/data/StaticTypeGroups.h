// The 38 type groups that exist for the whole run: one per table of the catalogue, the game
// record's group and the spare group of record element 37. They are built before main, in the
// order of GetAllTypeGroups, and destroyed after it in reverse order. The groups belong to this
// module; callers keep references only. Main thread only.
#pragma once

#include <cstddef>
#include <span>

#include "data/TypeGroup.h"

inline constexpr size_t kStaticTypeGroupCount = 38;

TTypeGroup& GetActionsTypeGroup();
TTypeGroup& GetActiveActionsTypeGroup();
TTypeGroup& GetCharactersTypeGroup();
TTypeGroup& GetTextsTypeGroup();
TTypeGroup& GetActiveTextsTypeGroup();
TTypeGroup& GetScenesTypeGroup();
TTypeGroup& GetValuesTypeGroup();
TTypeGroup& GetConditionsTypeGroup();
TTypeGroup& GetActionPartsTypeGroup();
TTypeGroup& GetAnimationsTypeGroup();
TTypeGroup& GetActiveAnimationsTypeGroup();
TTypeGroup& GetPointsTypeGroup();
TTypeGroup& GetObjectsTypeGroup();
TTypeGroup& GetButtonsTypeGroup();
TTypeGroup& GetDialogsTypeGroup();
TTypeGroup& GetInterfacesTypeGroup();
TTypeGroup& GetTextLanguagesTypeGroup();
TTypeGroup& GetModelsTypeGroup();
TTypeGroup& GetScriptVariablesTypeGroup();
// The group of record element 37, which belongs to no table.
TTypeGroup& GetSpareTypeGroup();
TTypeGroup& GetAreaActionsTypeGroup();
TTypeGroup& GetActionAreasTypeGroup();
TTypeGroup& GetInterfaceClassesTypeGroup();
TTypeGroup& GetScriptsTypeGroup();
TTypeGroup& GetWaySystemsTypeGroup();
TTypeGroup& GetAnimationFramesTypeGroup();
TTypeGroup& GetCommentSetEntriesTypeGroup();
TTypeGroup& GetParticlesTypeGroup();
TTypeGroup& GetParticleContainersTypeGroup();
TTypeGroup& GetLanguagesTypeGroup();
TTypeGroup& GetOutfitsTypeGroup();
TTypeGroup& GetCommentSetsTypeGroup();
TTypeGroup& GetCursorsTypeGroup();
TTypeGroup& GetSpritesTypeGroup();
TTypeGroup& GetDialogPartsTypeGroup();
TTypeGroup& GetFontsTypeGroup();
TTypeGroup& GetLoadingsTypeGroup();
// The game record's group (record element 116).
TTypeGroup& GetGameTypeGroup();

// All 38 groups in the order above, which is their order of construction.
std::span<TTypeGroup, kStaticTypeGroupCount> GetAllTypeGroups();
