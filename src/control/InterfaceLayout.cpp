// The game control's interfaces: which are shown for the current character and where they and
// the scene lie on the screen.
#include <algorithm>

#include "control/GameControl.h"
#include "control/Interface.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/TTInterface.h"
#include "game/Character.h"

namespace {

// The interface a shown-list entry is; null for another paint control.
TGInterface* AsInterface(TPaintControl* control)
{
    return dynamic_cast<TGInterface*>(control);
}

} // namespace

void TGameControl::UpdateShownInterfaces()
{
    if (m_interfaceWork.IsBusy()) {
        // The caller lays the interfaces out over the list as it is now; the kept update lays
        // them out again over the list it makes.
        m_interfaceWork.Keep(this, [this] {
            UpdateShownInterfacesNow();
            LayoutInterfaces(false, nullptr);
        });
        return;
    }
    // Covers the whole walk, so that a request made by a handler meanwhile finds the work busy and
    // takes the branch above.
    TInterfaceWork::TScope walk(&m_interfaceWork);
    UpdateShownInterfacesNow();
}

void TGameControl::UpdateShownInterfacesNow()
{
    // Hiding an interface's items and laying out the others run handlers, which may ask for
    // another update: it waits for the end of this walk (see UpdateShownInterfaces).
    const std::vector<TGInterface*> wanted = m_currentCharacter != nullptr
                                                 ? m_currentCharacter->GetInterfaceList()
                                                 : std::vector<TGInterface*>();
    for (TPaintControl* control : m_shownInterfaces) {
        TGInterface* interface = AsInterface(control);
        if (interface == nullptr) {
            continue;
        }
        // Matched with Equals, not by address. Without a current character wanted is empty, so
        // every interface in the old list is hidden.
        const bool stays = std::any_of(wanted.begin(), wanted.end(), [interface](TGInterface* w) {
            return w->Equals(*interface);
        });
        if (!stays) {
            interface->HideContents();
        }
    }
    // Refilled in the character's order, which decides the docking order in LayoutInterfaces. Each
    // interface joins after its own Update, so until then a search through the shown list does not
    // find it. Hidden ones join too; the layout skips them.
    m_shownInterfaces.clear();
    for (TGInterface* interface : wanted) {
        interface->Update(false);
        m_shownInterfaces.push_back(interface);
    }
}

// Docks the shown interfaces one after another, each taking a strip off the rectangle left by
// those before it, and gives the scene the rest. In a 1280 by 720 game, a top interface 100 high
// and then a left one 200 wide leave the scene at (200, 100) with 1080 by 620.
void TGameControl::LayoutInterfaces(bool followMouse, TGInterface* moved)
{
    if (m_currentCharacter != m_lastLaidOutCharacter) {
        // Remembered before the items are shown, so a layout call made from there does not start
        // the same work again.
        m_lastLaidOutCharacter = m_currentCharacter;
        if (m_currentCharacter != nullptr) {
            m_currentCharacter->ShowItemsInInterfaces();
        }
    }
    // A moved interface that is not shown changes nothing on the screen. If it is shown, all are
    // laid out, because one docked interface shifts the space of the later ones.
    if (moved != nullptr && std::find(m_shownInterfaces.begin(), m_shownInterfaces.end(), moved) ==
                                m_shownInterfaces.end()) {
        return;
    }
    // The scene's rectangle, in 64 bits: reserved sizes come from the game.
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = m_gameWidth;
    int64_t height = m_gameHeight;
    const TOrvaneObject game = GetGameRecord();
    // In a menu, or with the interfaces hidden by the game, no strip is taken and the scene gets
    // the full game size.
    if (!m_runtimeScene.IsMenu() && !game.GetBool(kGameInterfacesHidden)) {
        for (TPaintControl* control : m_shownInterfaces) {
            TGInterface* interface = AsInterface(control);
            if (interface == nullptr || interface->IsNull() || !interface->IsVisible()) {
                continue;
            }
            // A reserved size above 0 replaces the interface's own size in what the scene loses,
            // but not in where the interface is drawn.
            const int64_t reserved = interface->GetInt(kInterfaceReservedSize);
            const int32_t w = interface->GetContentSize().width;
            const int32_t h = interface->GetContentSize().height;
            int64_t x = 0;
            int64_t y = 0;
            switch (interface->GetInt(kInterfacePlacementMode)) {
            case eInterfaceDisplacementTop:
                y = top;
                top += reserved > 0 ? reserved : h;
                height -= reserved > 0 ? reserved : h;
                break;
            case eInterfaceDisplacementBottom:
                // Measured up from the lower edge of the remaining rectangle. With top 100, height
                // 620 and h 80, y is 640; a reserved size of 50 then leaves a height of 570, so
                // the interface covers the scene's last 30 rows.
                y = top + height - h;
                height -= reserved > 0 ? reserved : h;
                break;
            case eInterfaceDisplacementLeft:
                x = left;
                left += reserved > 0 ? reserved : w;
                width -= reserved > 0 ? reserved : w;
                break;
            case eInterfaceDisplacementRight:
                x = left + width - w;
                width -= reserved > 0 ? reserved : w;
                break;
            case eInterfaceDisplacementAbsolute: {
                const TPoint fixed = interface->GetPoint(kInterfacePlacementPosition);
                x = fixed.x;
                y = fixed.y;
                break;
            }
            case eInterfaceDisplacementRelative: {
                // While the mouse drags it, the placement position serves as the grab point inside
                // the interface: mouse (500, 300) and grab (20, 10) give (480, 290). Otherwise it
                // stays where it is. Like absolute placement, this takes no space from the scene.
                if (followMouse && interface == moved) {
                    const TPoint grab = interface->GetPoint(kInterfacePlacementPosition);
                    x = int64_t{m_lastMousePosition.x} - grab.x;
                    y = int64_t{m_lastMousePosition.y} - grab.y;
                } else {
                    x = interface->GetPosition().x;
                    y = interface->GetPosition().y;
                }
                if (x < 0) {
                    x = 0;
                } else if (x + w > m_gameWidth) {
                    // Pushed back to the edge: 300 wide at x 1100 in a game 1280 wide moves to
                    // 980.
                    x = int64_t{m_gameWidth} - w;
                }
                if (y < 0) {
                    y = 0;
                } else if (y + h > m_gameHeight) {
                    y = int64_t{m_gameHeight} - h;
                }
                break;
            }
            // An unknown mode leaves the interface at (0, 0) and takes no space.
            default:
                break;
            }
            const TPoint position{ClampToInt32(x), ClampToInt32(y)};
            interface->SetPoint(kInterfaceCurrentPosition, position, kWriteIfChanged);
            interface->SetPosition(position);
            interface->SetSize(w, h);
            // The view is cut at the right and lower game edges while the size stays whole: at x
            // 1200 in a game 1280 wide, an interface 200 wide gets a view of 80.
            const int64_t viewWidth = x + w > m_gameWidth ? m_gameWidth - x : w;
            const int64_t viewHeight = y + h > m_gameHeight ? m_gameHeight - y : h;
            interface->SetViewSize(TSize{ClampToInt32(viewWidth), ClampToInt32(viewHeight)});
        }
    }
    m_runtimeScene.SetPosition(TPoint{ClampToInt32(left), ClampToInt32(top)});
    m_runtimeScene.SetViewSize(TSize{ClampToInt32(width), ClampToInt32(height)});
    // The same scroll position is set again after the view size has changed, so the setters work
    // with the new size. Both coordinates are read before either is set, and the record then takes
    // the position the scene ended up with.
    const TExactPoint exact = m_runtimeScene.GetExactScrollPosition();
    m_runtimeScene.SetScrollX(exact.x);
    m_runtimeScene.SetScrollY(exact.y);
    TOrvaneObject(game).SetPoint(kGameScrollPosition, m_runtimeScene.GetScrollPosition(),
                                 kWriteSilently);
}

TMButton* TGameControl::FindShownItemSlot(const TGItem* item) const
{
    for (TPaintControl* control : m_shownInterfaces) {
        const TGInterface* interface = AsInterface(control);
        if (interface == nullptr) {
            continue;
        }
        // The first match in shown order wins, so an item shown in two interfaces yields the slot
        // of the earlier one.
        if (TMButton* slot = interface->FindItemSlot(item)) {
            return slot;
        }
    }
    return nullptr;
}
