/*
 * Builds an interface's run-time buttons and items from its record, shows, fades and draws them,
 * and finds which one lies at a point. Slots are buttons without content of their own: the shown
 * slots, in button order, display consecutive items starting at the scroll offset, and layout,
 * painting and hit testing all follow this rule. Walks that may run animation handlers hold a
 * TInterfaceWork scope, and an UpdateItems call made meanwhile is kept until they end, so m_items
 * does not change under them. THInterface adds the listener that turns writes of record fields
 * into these calls.
 */
#include "control/Interface.h"

#include <algorithm>
#include <climits>

#include "control/GameControl.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/TTButton.h"
#include "data/TTInterface.h"
#include "data/ValueTypes.h"
#include "game/Character.h"
#include "game/PolygonGeometry.h"
#include "game/RunningAnimations.h"
#include "graphics/FontManager.h"
#include "graphics/TextAlignment.h"

namespace {

// The opacity as the whole percent the buttons and items fade to.
int32_t OpacityPercent(float opacity)
{
    // The fraction is cut off, not rounded: 0.559 becomes 55.
    return static_cast<int32_t>(opacity * 100.0f);
}

// The walks over the running game's interfaces; null while no game runs.
TInterfaceWork* RunningWork()
{
    return g_gameControl != nullptr ? &g_gameControl->GetInterfaceWork() : nullptr;
}

} // namespace

TGInterface::TGInterface(const TOrvaneObject& record) : TOrvaneObject(record)
{
    // The shown flag starts off, so that the first UpdateShown follows field 606 either way.
    SetVisible(false);
    UpdateShown();
    // Writes the standard command into the record's active command, silently, before the buttons
    // exist. The SetActiveCommand call at the end of the constructor then finds the matching
    // button and highlights it.
    InitActiveCommand();
    m_background.Assign(GetSprite(kInterfaceBackground));
    TPointList polygon;
    GetPointList(kInterfacePolygons, polygon);
    SplitPolygons(polygon, m_polygons);
    if (!m_polygons.empty()) {
        m_boundingBox = PolygonsBoundingRect(m_polygons);
    }

    TObjectVector records;
    GetLinkList(kInterfaceButtons, 0, records);
    for (const TOrvaneObject* record : records) {
        TMButton* button = nullptr;
        switch (record->GetInt(kButtonType)) {
        case eButtonPlaceholder:
            button = new TGPlaceHolder(*record, this);
            m_slots.push_back(button);
            break;
        case eButtonScrollUp:
            button = new TGScrollButton(*record, this, true);
            // The last scroll button of each direction is the one in use. An earlier one moves to
            // m_extraScrollButtons, where it is still owned and deleted but kept hidden by
            // LayoutItemSlots.
            if (m_scrollUp != nullptr) {
                m_extraScrollButtons.push_back(m_scrollUp);
            }
            m_scrollUp = button;
            break;
        case eButtonScrollDown:
            button = new TGScrollButton(*record, this, false);
            if (m_scrollDown != nullptr) {
                m_extraScrollButtons.push_back(m_scrollDown);
            }
            m_scrollDown = button;
            break;
        case eButtonCommand:
        case eButtonCommandInGroup:
            button = new TGCommand(*record, this);
            m_commands.push_back(button);
            break;
        case eButtonActionArea:
            button = new TGActionArea(*record, this);
            m_actionAreas.push_back(button);
            break;
        default:
            // Command groups and unknown types have no run-time button.
            break;
        }
        // m_buttons keeps the record's order across all kinds, which decides stacking and the
        // assignment of items to slots. Ownership lies with the per-kind lists and the two scroll
        // pointers.
        if (button != nullptr) {
            m_buttons.push_back(button);
        }
    }
    OwnedPointerVectorClear(records);
    SetActiveCommand(GetLink(kInterfaceActiveCommand), false);
    Update(true);
}

TGInterface::~TGInterface()
{
    m_activeCommand = nullptr;
    // Cleared without deleting, since its buttons are owned by the lists and pointers below;
    // deleting through it as well would free each button twice.
    m_buttons.clear();
    for (std::vector<TMButton*>* list :
         {&m_extraScrollButtons, &m_actionAreas, &m_commands, &m_slots}) {
        for (TMButton* button : *list) {
            delete button;
        }
        list->clear();
    }
    delete m_scrollUp;
    m_scrollUp = nullptr;
    delete m_scrollDown;
    m_scrollDown = nullptr;
    ClearItems();
    DeletePolygonList(m_polygons);
    // A kept item update captures this interface as a raw pointer, so it has to be dropped before
    // the interface is gone.
    if (TInterfaceWork* work = RunningWork()) {
        work->Forget(this);
    }
}

void TGInterface::InitActiveCommand()
{
    TOrvaneObject command = GetLink(kInterfaceStandardCommand);
    if (command.IsNull()) {
        TObjectVector records;
        GetLinkList(kInterfaceButtons, 0, records);
        for (const TOrvaneObject* record : records) {
            const int32_t type = record->GetInt(kButtonType);
            if (type == eButtonCommand || type == eButtonCommandInGroup) {
                // Copied by value, because the handles in records are released right after the
                // loop. The first command in button order serves when the record names no standard
                // command.
                command = *record;
                break;
            }
        }
        OwnedPointerVectorClear(records);
    }
    if (!command.IsNull()) {
        SetLink(kInterfaceActiveCommand, command, false);
    }
}

bool TGInterface::IsSlot(const TMButton* button) const
{
    return std::find(m_slots.begin(), m_slots.end(), button) != m_slots.end();
}

void TGInterface::Update(bool refreshPointer)
{
    m_background.EnsureLoaded(false);
    const int32_t width = m_background.GetScaledWidth();
    const int32_t height = m_background.GetScaledHeight();
    SetViewSize(TSize{width, height});
    SetSize(width, height);
    m_boundingBox = TRect{0, 0, width, height};

    // Showing buttons and items runs their animations' handlers; the items stay as they are
    // until the walk ends.
    TInterfaceWork::TScope walk(RunningWork());
    m_shownSlots = 0;
    for (TMButton* button : m_buttons) {
        if (button->IsNull()) {
            button->SetShown(false);
            continue;
        }
        // Whether the scroll buttons show depends on the number of shown slots, which is complete
        // only after this loop, so LayoutItemSlots decides about them.
        if (button == m_scrollUp || button == m_scrollDown) {
            continue;
        }
        button->SetShown(button->IsVisibleByCondition());
        if (button->IsShown() && IsSlot(button)) {
            ++m_shownSlots;
        }
    }
    // Checked only now that each command's visibility is up to date: a command hidden by its
    // condition must not stay the active one.
    if (m_activeCommand != nullptr && !m_activeCommand->IsShown()) {
        TTInterface(*this).SelectNextCommand();
    }
    LayoutItemSlots();
    if (refreshPointer && g_gameControl != nullptr) {
        g_gameControl->RefreshMouseOver();
    }
}

void TGInterface::LayoutItemSlots()
{
    // Each item shown or hidden runs its animation's handlers, which may ask for other items:
    // they come once the walk is over, and the items walked stay until then.
    TInterfaceWork::TScope walk(RunningWork());
    const int64_t offset = GetInt(kInterfaceScrollOffset);
    const int64_t slots = m_shownSlots;
    const int64_t count = static_cast<int64_t>(m_items.size());
    // Example: offset 2, three shown slots and six items give last = 4, so items 2 to 4 are shown,
    // scroll up shows because 2 > 0, and scroll down because 4 < 5. With no slots last is offset -
    // 1 and no item is shown. The 64-bit values keep the sum from overflowing.
    const int64_t last = offset + slots - 1;
    for (TMButton* button : m_extraScrollButtons) {
        button->SetShown(false);
    }
    if (m_scrollUp != nullptr) {
        m_scrollUp->SetShown(!m_scrollUp->IsNull() && offset > 0 &&
                             m_scrollUp->IsVisibleByCondition());
    }
    if (m_scrollDown != nullptr) {
        m_scrollDown->SetShown(!m_scrollDown->IsNull() && last < count - 1 &&
                               m_scrollDown->IsVisibleByCondition());
    }
    for (int64_t i = 0; i < count; ++i) {
        m_items[static_cast<size_t>(i)]->SetShown(offset <= i && i <= last);
    }
}

void TGInterface::UpdateItems(const TObjectVector& items)
{
    TInterfaceWork* work = RunningWork();
    if (work != nullptr && work->IsBusy()) {
        // A walk may still reach the items that this would delete: the update waits for its
        // end, with the records as they are now.
        std::vector<TOrvaneObject> records;
        // The records are copied because the caller's vector holds pointers that need not live
        // until the walk ends.
        records.reserve(items.size());
        for (const TOrvaneObject* record : items) {
            records.push_back(*record);
        }
        work->Keep(this, [this, records]() mutable {
            // These handles only borrow the closure's own copies, so they must not be released
            // with OwnedPointerVectorClear.
            TObjectVector handles;
            for (TOrvaneObject& record : records) {
                handles.push_back(&record);
            }
            UpdateItemsNow(handles);
        });
        return;
    }
    // Holding the scope marks the work as busy, so a further request made by a handler during this
    // update takes the branch above instead of changing m_items halfway.
    TInterfaceWork::TScope walk(work);
    UpdateItemsNow(items);
}

void TGInterface::UpdateItemsNow(const TObjectVector& items)
{
    // New items start their animations and the items that go stop theirs: the handlers may ask
    // for other items, which wait for the end of this walk.
    std::vector<TGItem*> kept;
    kept.reserve(items.size());
    for (const TOrvaneObject* record : items) {
        // An item whose record is still listed is carried over, which keeps its animation running.
        // Its old entry becomes null, so the deletion below passes it by and a second listing of
        // the same record gets an item of its own.
        const auto found = std::find_if(m_items.begin(), m_items.end(), [record](TGItem* item) {
            return item != nullptr && item->Equals(*record);
        });
        if (found != m_items.end()) {
            kept.push_back(*found);
            *found = nullptr;
            continue;
        }
        auto* item = new TGItem(*record, true);
        // A new item takes over the interface's present opacity at once; otherwise it would appear
        // fully opaque in a half-faded interface until the next fade step.
        item->FadeTo(OpacityPercent(m_opacity), 0);
        kept.push_back(item);
    }
    // What the old list has left goes; the interaction forgets it as it is deleted.
    for (TGItem* item : m_items) {
        delete item;
    }
    m_items.swap(kept);

    const int64_t count = static_cast<int64_t>(m_items.size());
    const int32_t step = GetInt(kInterfaceScrollStep);
    int64_t offset = GetInt(kInterfaceScrollOffset);
    // Example with step 3 and five items: offset 12 gives (12 - 5) / 3 + 1 = 3 steps, 12 - 9 = 3.
    // With step 10 and offset 5 one step leads to -5, which is raised to 0. A step of 0 or less
    // leaves the offset alone, which also avoids a division by zero.
    if (count == 0) {
        offset = 0;
    } else if (step > 0 && offset >= count) {
        // The step taken as often as it takes to bring the offset below the count.
        offset -= ((offset - count) / step + 1) * step;
        offset = std::max<int64_t>(offset, 0);
    }
    SetInt(kInterfaceScrollOffset, ClampToInt32(offset), kWriteSilently);
    LayoutItemSlots();
}

void TGInterface::ClearItems()
{
    std::vector<TGItem*> items;
    // The list is emptied before the first deletion, so that code reached from an item's
    // destructor finds no entries that are already deleted.
    items.swap(m_items);
    for (TGItem* item : items) {
        delete item;
    }
}

void TGInterface::SetActiveCommand(const TOrvaneObject& command, bool notify)
{
    m_activeCommand = nullptr;
    // The loop runs to its end even after a match, because each other command has to lose its
    // highlight. A null or unknown command leaves none highlighted and m_activeCommand null.
    for (TMButton* button : m_commands) {
        const bool active = !command.IsNull() && button->Equals(command);
        button->SetHighlighted(active);
        if (active && m_activeCommand == nullptr) {
            m_activeCommand = button;
        }
    }
    if (!notify || command.IsNull() || g_gameControl == nullptr) {
        return;
    }
    // The character's own command is written silently before the notified game field, so listeners
    // of the game field already find the two in agreement.
    if (TGCharacter* character = g_gameControl->GetCurrentCharacter()) {
        character->SetLink(kCharacterCommand, command, false);
    }
    g_gameControl->GetGameRecord().SetLink(kGameActiveCommand, command, true);
}

void TGInterface::UpdateShown()
{
    const bool shown = GetBool(kInterfaceShown);
    // IsVisible holds the state applied last, so a repeated call with an unchanged field does
    // nothing and starts no animation twice.
    if (shown == IsVisible()) {
        return;
    }
    SetVisible(shown);
    if (shown) {
        Update(true);
        return;
    }
    TInterfaceWork::TScope walk(RunningWork());
    for (TMButton* button : m_buttons) {
        button->SetShown(false);
    }
    for (TGItem* item : m_items) {
        item->SetShown(false);
    }
}

void TGInterface::FadeTo(int32_t percent, int32_t milliseconds)
{
    // Starting from the present opacity lets a new fade take over from an unfinished one without a
    // jump. Percentages outside 0 to 100 are clamped, and a duration of 0 or less applies the
    // target immediately.
    m_fadeStart = m_opacity;
    m_fadeTarget = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    m_fadeDuration = milliseconds;
    if (milliseconds <= 0) {
        UpdateFade();
    }
    m_fadeStopwatch.Restart();
}

void TGInterface::UpdateFade()
{
    // The exact comparison works because the end of a fade assigns the target itself, not an
    // interpolated value. From then on the calls made by Paint cost nothing.
    if (m_opacity == m_fadeTarget) {
        return;
    }
    const int32_t elapsed = std::max(m_fadeStopwatch.Elapsed(), 0);
    if (m_fadeDuration > 0 && elapsed < m_fadeDuration) {
        // Example: a fade from 1.0 to 0.0 over 1000 ms stands at 0.75 after 250 ms, and buttons
        // and items are set to 75 percent.
        m_opacity = m_fadeStart + static_cast<float>(elapsed) / static_cast<float>(m_fadeDuration) *
                                      (m_fadeTarget - m_fadeStart);
    } else {
        m_opacity = m_fadeTarget;
    }
    const int32_t percent = OpacityPercent(m_opacity);
    for (TMButton* button : m_buttons) {
        button->FadeTo(percent, 0);
    }
    for (TGItem* item : m_items) {
        item->FadeTo(percent, 0);
    }
}

void TGInterface::RestoreState()
{
    TInterfaceWork::TScope walk(RunningWork());
    UpdateShown();
    for (TMButton* button : m_buttons) {
        button->RestartActiveAnimation();
    }
    for (TGItem* item : m_items) {
        item->RestartAnimation();
    }
    for (TMButton* button : m_buttons) {
        AttachRunningAnimations(button);
    }
    // The first call sets the stored opacity as the starting value, the second starts the stored
    // fade from there, with its full duration. In the opposite order the fade would be overwritten
    // at once.
    FadeTo(GetInt(kInterfaceOpacity), 0);
    FadeTo(GetInt(kInterfaceFadeTarget), GetInt(kInterfaceFadeTime));
    SetActiveCommand(GetLink(kInterfaceActiveCommand), false);
}

// Only the contents are hidden; the interface's own visible flag stays. A later UpdateShown with
// an unchanged field therefore brings nothing back, whereas Update shows the buttons again.
void TGInterface::HideContents()
{
    TInterfaceWork::TScope walk(RunningWork());
    for (TMButton* button : m_buttons) {
        button->SetShown(false);
        button->StopAnimations();
    }
    for (TGItem* item : m_items) {
        item->SetShown(false);
    }
}

// Gives an item index for each entry of m_buttons, or -1 where no item belongs. Example: a
// command, a shown slot, a hidden slot and a shown slot with offset 2 and four items give -1, 2,
// -1, 3. A hidden slot uses up no item; with only three items the last entry would be -1 too.
std::vector<int64_t> TGInterface::ItemIndicesOfButtons() const
{
    std::vector<int64_t> indices(m_buttons.size(), -1);
    const int64_t offset = GetInt(kInterfaceScrollOffset);
    const int64_t count = static_cast<int64_t>(m_items.size());
    int64_t shownSlot = 0;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!IsSlot(m_buttons[i]) || !m_buttons[i]->IsShown()) {
            continue;
        }
        const int64_t index = offset + shownSlot;
        ++shownSlot;
        if (index >= 0 && index < count) {
            indices[i] = index;
        }
    }
    return indices;
}

void TGInterface::Paint()
{
    if (!IsVisible() || IsNull()) {
        return;
    }
    UpdateFade();
    MakeCurrent();
    m_background.Draw(m_opacity, -1);
    // Drawing advances the buttons' and items' animations, whose handlers may ask for other
    // items: the items indexed here stay until the walk ends.
    TInterfaceWork::TScope walk(RunningWork());
    const std::vector<int64_t> shownItems = ItemIndicesOfButtons();
    // Drawn from last to first, so the first button ends up on top. ObjectAt searches forwards and
    // returns the first hit, which makes the topmost button the one that is clicked.
    for (size_t i = m_buttons.size(); i-- > 0;) {
        TMButton* button = m_buttons[i];
        if (!IsSlot(button)) {
            button->Draw();
            continue;
        }
        if (!button->IsShown()) {
            continue;
        }
        button->Draw();
        if (shownItems[i] >= 0) {
            TGItem* item = m_items[static_cast<size_t>(shownItems[i])];
            const TRect& slot = button->GetBoundingRect();
            // The item is positioned by the centre of its slot: a slot at x 40 with width 50 gives
            // 65.
            item->SetSlotPosition(TPoint{ClampToInt32(int64_t{slot.x} + slot.width / 2),
                                         ClampToInt32(int64_t{slot.y} + slot.height / 2)});
            item->Draw();
        }
    }
    if (GetBool(kInterfaceActionTextInside) && g_gameControl != nullptr) {
        TFontManager* fonts = g_gameControl->GetFontManager();
        fonts->SelectFont(GetLink(kInterfaceActionTextFont));
        const wxString text = g_gameControl->GetInteraction().BuildActionText();
        TSize size;
        fonts->MeasureText(text, size);
        const TRect rect = GetRect(kInterfaceActionTextRect);
        // Centres the text in its rectangle: x 100, width 200 and a text 80 wide give 100 + 100 -
        // 40 = 160. A text wider than the rectangle sticks out equally on both sides.
        const TPoint position{ClampToInt32(int64_t{rect.x} + (rect.width >> 1) - (size.width >> 1)),
                              rect.y};
        fonts->DrawText(text, eAlignLeft, position, m_opacity);
    }
}

bool TGInterface::ContainsPoint(const TPoint& point) const
{
    if (!IsVisible()) {
        return false;
    }
    // Computed in 64 bits, so that distant coordinates cannot wrap around into the box. Having
    // passed the box test, the values fit the 32-bit casts below.
    const int64_t x = int64_t{point.x} - GetPosition().x;
    const int64_t y = int64_t{point.y} - GetPosition().y;
    if (x < m_boundingBox.x || y < m_boundingBox.y || x - m_boundingBox.x >= m_boundingBox.width ||
        y - m_boundingBox.y >= m_boundingBox.height) {
        return false;
    }
    return m_polygons.empty() ||
           PointInPolygons(TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)}, m_polygons);
}

TManagedObject* TGInterface::ObjectAt(const TPoint& point) const
{
    if (!IsVisible()) {
        return nullptr;
    }
    const TPoint content = ScreenToContent(point);
    const int64_t offset = GetInt(kInterfaceScrollOffset);
    int64_t shownSlot = 0;
    for (TMButton* button : m_buttons) {
        const bool slot = IsSlot(button);
        if (button->ContainsPoint(content)) {
            if (!slot) {
                return button;
            }
            // shownSlot counts the shown slots passed so far, the same numbering as in
            // ItemIndicesOfButtons, so the item found is the one drawn there. A slot beyond the
            // last item returns its own button, which InteractionState::IsOverActiveObject treats
            // as inactive.
            const int64_t index = offset + shownSlot;
            if (index >= 0 && index < static_cast<int64_t>(m_items.size())) {
                return m_items[static_cast<size_t>(index)];
            }
            return button;
        }
        if (slot && button->IsShown()) {
            ++shownSlot;
        }
    }
    return nullptr;
}

TManagedObject* TGInterface::FindObject(const TOrvaneObject& record) const
{
    if (record.IsNull()) {
        return nullptr;
    }
    for (TMButton* button : m_buttons) {
        if (button->Equals(record)) {
            return button;
        }
    }
    for (TGItem* item : m_items) {
        if (item->Equals(record)) {
            return item;
        }
    }
    return nullptr;
}

// Searches the button-to-item mapping in reverse. The result is null for an item that is not in
// the list and for one scrolled out of the shown slots.
TMButton* TGInterface::FindItemSlot(const TGItem* item) const
{
    const auto position = std::find(m_items.begin(), m_items.end(), item);
    if (item == nullptr || position == m_items.end()) {
        return nullptr;
    }
    const int64_t wanted = position - m_items.begin();
    const std::vector<int64_t> shownItems = ItemIndicesOfButtons();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (shownItems[i] == wanted) {
            return m_buttons[i];
        }
    }
    return nullptr;
}

THInterface::THInterface(const TOrvaneObject& record) : TGInterface(record)
{
    // Registered only after the base constructor has finished, so the record writes made while
    // building do not come back through OnFieldChanged.
    if (!IsNull()) {
        AddListener(this, kChangeFieldValue);
    }
}

THInterface::~THInterface()
{
    // Unregistered before the base destructor runs, so that no notification reaches an interface
    // whose buttons are already being deleted.
    if (!IsNull()) {
        RemoveListener(this);
    }
}

void THInterface::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    (void)handle;
    switch (fieldId) {
    case kInterfacePlacementPosition:
    case kInterfacePlacementMode:
    case kInterfaceReservedSize:
        if (g_gameControl != nullptr) {
            g_gameControl->LayoutInterfaces(false, nullptr);
        }
        break;
    case kInterfaceOpacity:
        FadeTo(GetInt(kInterfaceOpacity), 0);
        break;
    case kInterfaceFadeTarget:
        // The duration is read when the target changes, and a write of the fade time alone
        // triggers nothing. A script therefore has to set the time before the target.
        FadeTo(GetInt(kInterfaceFadeTarget), GetInt(kInterfaceFadeTime));
        break;
    case kInterfaceShown:
        // The visible flag has to be current before the interfaces are laid out again.
        UpdateShown();
        if (g_gameControl != nullptr) {
            g_gameControl->LayoutInterfaces(true, this);
        }
        break;
    case kInterfaceActiveCommand:
        SetActiveCommand(GetLink(kInterfaceActiveCommand), true);
        break;
    case kInterfaceScrollOffset: {
        // Unlike UpdateItemsNow, which goes back in whole steps, this clamps to the nearest valid
        // index: offset 9 with four items becomes 3, a negative one 0. The silent write keeps the
        // correction from calling this handler again.
        const int64_t count = static_cast<int64_t>(GetItems().size());
        const int64_t offset = GetInt(kInterfaceScrollOffset);
        int64_t corrected = offset;
        if (offset < 0 || count == 0) {
            corrected = 0;
        } else if (offset >= count) {
            corrected = count - 1;
        }
        SetInt(kInterfaceScrollOffset, ClampToInt32(corrected), kWriteSilently);
        LayoutItemSlots();
        break;
    }
    default:
        break;
    }
}
