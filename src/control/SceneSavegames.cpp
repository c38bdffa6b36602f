// The savegame slots of a menu scene: the areas, the slot list with its paging and selection,
// and their painting.
#include <algorithm>
#include <cstdlib>

#include "control/Savegame.h"
#include "control/Scene.h"
#include "data/FieldsScenes.h"

TMSavegame* TGScene::SavegameAt(const TPoint& point) const
{
    for (size_t k = 0; k < m_savegameAreas.size(); ++k) {
        if (m_savegameAreas[k]->ContainsPoint(point)) {
            const int64_t index = int64_t{m_firstShownSavegame} + static_cast<int64_t>(k);
            return index >= 0 && index < static_cast<int64_t>(m_savegames.size())
                       ? m_savegames[static_cast<size_t>(index)]
                       : nullptr;
        }
    }
    return nullptr;
}

void TGScene::SelectSavegameAt(const TPoint& point)
{
    for (size_t k = 0; k < m_savegameAreas.size(); ++k) {
        if (m_savegameAreas[k]->ContainsPoint(point)) {
            // The slots follow each other without gaps and a new savegame goes after the last
            // one, so an empty area beyond the first empty one selects that one: the slot the
            // save then writes is the one selected.
            const int64_t index = int64_t{m_firstShownSavegame} + static_cast<int64_t>(k);
            m_selectedSavegame =
                static_cast<int32_t>(std::min(index, static_cast<int64_t>(m_savegames.size())));
            return;
        }
    }
}

TMSavegame* TGScene::GetSelectedSavegame(bool create)
{
    if (m_selectedSavegame < 0) {
        // Nothing selected names no slot, not even a new one: a save would otherwise write a
        // savegame the player never chose.
        return nullptr;
    }
    if (m_selectedSavegame < static_cast<int32_t>(m_savegames.size())) {
        return m_savegames[static_cast<size_t>(m_selectedSavegame)];
    }
    if (!create) {
        return nullptr;
    }
    // The listing keeps the numbers below INT32_MAX, so the next one exists.
    const int32_t number = m_savegames.empty() ? 0 : m_savegames.back()->GetNumber() + 1;
    auto* slot = new TMSavegame(false, number, m_thumbnailSize.width, m_thumbnailSize.height);
    m_savegames.push_back(slot);
    return slot;
}

void TGScene::DeleteSelectedSavegame()
{
    if (m_selectedSavegame >= 0 && m_selectedSavegame < static_cast<int32_t>(m_savegames.size())) {
        delete m_savegames[static_cast<size_t>(m_selectedSavegame)];
        m_savegames.erase(m_savegames.begin() + m_selectedSavegame);
        // The slot after it has moved into its place, which the player did not choose; the
        // page now holds a slot it did not show, which reads its caption and thumbnail.
        m_selectedSavegame = -1;
        UpdateSavegameVisibility();
    }
}

void TGScene::ScrollSavegames(bool up)
{
    const int64_t step = GetInt(kSceneSavegameStep);
    int64_t first = int64_t{m_firstShownSavegame} + (up ? -step : step);
    if (first < 0) {
        first = 0;
    }
    if (first <= static_cast<int64_t>(m_savegames.size())) {
        m_firstShownSavegame = static_cast<int32_t>(first);
    }
    UpdateSavegameVisibility();
}

void TGScene::RebuildSavegameList()
{
    std::vector<int32_t> numbers;
    ListSavegameNumbers(numbers);
    m_firstShownSavegame = 0;
    const int64_t step = std::llabs(int64_t{GetInt(kSceneSavegameStep)});
    if (step != 0) {
        int64_t remaining = static_cast<int64_t>(numbers.size());
        int64_t first = 0;
        while (remaining > static_cast<int64_t>(m_savegameAreas.size())) {
            first += step;
            remaining -= step;
        }
        m_firstShownSavegame = static_cast<int32_t>(first);
    }
    for (const int32_t number : numbers) {
        m_savegames.push_back(
            new TMSavegame(false, number, m_thumbnailSize.width, m_thumbnailSize.height));
    }
    UpdateSavegameVisibility();
}

void TGScene::UpdateSavegameVisibility()
{
    const int64_t first = m_firstShownSavegame;
    const int64_t last = first + static_cast<int64_t>(m_savegameAreas.size()) - 1;
    for (size_t i = 0; i < m_savegames.size(); ++i) {
        const int64_t index = static_cast<int64_t>(i);
        m_savegames[i]->SetShown(index >= first && index <= last);
    }
}

void TGScene::ClearSavegames()
{
    for (TMSavegame* slot : m_savegames) {
        delete slot;
    }
    m_savegames.clear();
    for (TMSavegameArea* area : m_savegameAreas) {
        delete area;
    }
    m_savegameAreas.clear();
    // Nothing of the slots outlives them: a later scene starts without selection, paging or
    // thumbnail size.
    m_selectedSavegame = -1;
    m_firstShownSavegame = 0;
    m_thumbnailSize = TSize{};
}

void TGScene::BuildSavegameAreas()
{
    if (!GetBool(kSceneIsMenu)) {
        return;
    }
    TRectList rects;
    GetRectList(kSceneSavegameAreas, rects);
    for (const TRect& rect : rects) {
        m_savegameAreas.push_back(new TMSavegameArea(rect));
    }
    if (!rects.empty()) {
        m_thumbnailSize = TSize{rects.front().width, rects.front().height};
        RebuildSavegameList();
    }
}

void TGScene::PaintSavegames()
{
    const size_t areas = m_savegameAreas.size();
    for (size_t k = 0; k < areas; ++k) {
        const int64_t index = int64_t{m_firstShownSavegame} + static_cast<int64_t>(k);
        if (index < 0 || index >= static_cast<int64_t>(m_savegames.size())) {
            break;
        }
        TMSavegame* slot = m_savegames[static_cast<size_t>(index)];
        slot->SetPosition(m_savegameAreas[k]->GetBoundingRect());
        slot->Draw();
    }
}
