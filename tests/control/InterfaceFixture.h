// A small game for the interface, dialog, cursor and loading-screen tests, made through the data
// model in the recording game control's project: interfaces with backgrounds of a given size
// (pictures written to a scratch directory), buttons of every type with polygons and conditions,
// items, dialogs with parts, on a manual clock. Test code only; main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "control/Interface.h"
#include "data/FieldsInterfaces.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

class TInterfaceFixture : public TSceneFixture
{
protected:
    TInterfaceFixture();
    ~TInterfaceFixture() override;

    // An Interfaces record whose background is a picture of the size (none for 0 x 0).
    TOrvaneObject AddInterfaceRecord(const char* name, int32_t width = 0, int32_t height = 0);
    // A button of the type over the polygon, held by the interface's list of buttons, or by
    // another record's field (a command group's members).
    TOrvaneObject AddButton(const TOrvaneObject& interface, const char* name, int32_t type,
                            const TPointList& polygon, int32_t holderField = kInterfaceButtons);
    // An item: an object of the stage with the item flag.
    TOrvaneObject AddItem(const char* name);
    // Runtime interfaces made here live until the fixture goes.
    THInterface* Build(const TOrvaneObject& record);
    // The item records as the vector UpdateItems takes; the fixture keeps the handles.
    const TObjectVector& Items(std::initializer_list<TOrvaneObject> items);

    TScratchDirectory m_scratch;
    TLogCapture m_logCapture;
    TOrvaneObject m_stage;
    std::vector<std::unique_ptr<THInterface>> m_interfaces;
    TObjectVector m_itemList;
};
