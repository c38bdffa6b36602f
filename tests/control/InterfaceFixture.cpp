/*
 * Builds test records through the data model and wraps them in runtime interfaces. Records are
 * made in the project first, and Build then makes a runtime interface from the finished record.
 * The fixture owns those interfaces and the item list it lends out, while the game control may
 * still point at the interfaces, so teardown has to undo this in order.
 */
#include "InterfaceFixture.h"

#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/Sprite.h"
#include "data/TTButton.h"
#include "data/TableIds.h"

TInterfaceFixture::TInterfaceFixture()
{
    m_stage = AddScene("Stage");
}

TInterfaceFixture::~TInterfaceFixture()
{
    // The control's shown list holds plain pointers, so it is emptied before the interfaces behind
    // them are deleted.
    Control().SetShownInterfaces({});
    m_interfaces.clear();
    OwnedPointerVectorClear(m_itemList);
}

TOrvaneObject TInterfaceFixture::AddInterfaceRecord(const char* name, int32_t width, int32_t height)
{
    TOrvaneObject interface;
    m_holder.project->CreateObject(interface, eInterfaces, Game(), kGameInterfaces);
    interface.SetName(name);
    // The savegame fields as a project read from its file starts them.
    interface.SetBool(kInterfaceShown, true, kWriteSilently);
    interface.SetInt(kInterfaceScrollOffset, 0, kWriteSilently);
    interface.SetInt(kInterfaceOpacity, 100, kWriteSilently);
    interface.SetInt(kInterfaceFadeTarget, 100, kWriteSilently);
    if (width > 0 && height > 0) {
        const std::string path = m_scratch.File(std::string(name) + ".png");
        WritePicture(path, width, height, [](int32_t, int32_t) {
            return std::array<uint8_t, 3>{9, 9, 9};
        });
        interface.SetSprite(kInterfaceBackground, TSprite(wxFileName(wxString::FromUTF8(path))),
                            kWriteSilently);
    }
    return interface;
}

TOrvaneObject TInterfaceFixture::AddButton(const TOrvaneObject& interface, const char* name,
                                           int32_t type, const TPointList& polygon,
                                           int32_t holderField)
{
    TOrvaneObject button;
    m_holder.project->CreateObject(button, eButtons, interface, holderField);
    button.SetName(name);
    button.SetInt(kButtonType, type, kWriteSilently);
    button.SetPointList(kButtonPolygons, polygon, kWriteSilently);
    return button;
}

TOrvaneObject TInterfaceFixture::AddItem(const char* name)
{
    TOrvaneObject item = AddObject(m_stage, name, Square(0, 0, 10));
    item.SetBool(kObjectIsItem, true, kWriteSilently);
    return item;
}

THInterface* TInterfaceFixture::Build(const TOrvaneObject& record)
{
    // Held by unique_ptr, so the pointer handed out stays valid when the vector grows and moves
    // its elements.
    m_interfaces.push_back(std::make_unique<THInterface>(record));
    return m_interfaces.back().get();
}

const TObjectVector& TInterfaceFixture::Items(std::initializer_list<TOrvaneObject> items)
{
    // The same vector is refilled and returned by reference, so a list from an earlier call
    // changes with this one.
    OwnedPointerVectorClear(m_itemList);
    for (const TOrvaneObject& item : items) {
        ObjectVectorAppendCopy(m_itemList, item);
    }
    return m_itemList;
}
