// The state of one project or savegame read: the state machine that the two libxml2 SAX2 element
// callbacks run over the element nesting, writing every value straight into the records' field
// storage, and the pools in which the items of list fields are gathered. ParseProjectFile makes
// one per read; it refers to the project, which must outlive it. Main thread only: the callbacks
// run inside xmlParseChunk on the thread that feeds the parser.
#pragma once

#include <array>
#include <cstdint>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/Link.h"
#include "data/ObjectLink.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/ValueTypes.h"

class TOrvane;
class TSignalSlot;
class TTable;
class TTypeGroup;
class wxEvtHandler;

class TProjectReaderState
{
public:
    // rootElementId is 100 for a project, 33 for a savegame; mode is a TProjectReadMode; the
    // version read goes to *versionResult when it is not null; both receivers may be null.
    TProjectReaderState(TOrvane& project, bool savegame, int32_t rootElementId, int32_t mode,
                        int32_t* versionResult, TSignalSlot* signalReceiver,
                        wxEvtHandler* eventReceiver, int32_t tableCount);
    ~TProjectReaderState();
    TProjectReaderState(const TProjectReaderState&) = delete;
    TProjectReaderState& operator=(const TProjectReaderState&) = delete;

    // The element callbacks' work. Attributes come as libxml2 gives them: five pointers each
    // (local name, prefix, namespace, value start, value end). The names must be the parser's
    // own (see m_nameCache).
    void StartElement(const char* localName, int attributeCount, const char* const* attributes);
    void EndElement(const char* localName);

    // The parser was asked to load an external entity, which no file of ours uses: the read
    // fails, and nothing is loaded.
    void RefuseExternalEntity(const char* url);
    // After a savegame was read completely: deletes the records that replaced child links held
    // (unless the savegame names them as children again), then warns about every child link
    // read whose record does not exist.
    void FinishSavegame();

    bool HasError() const { return m_error; }
    bool IsDone() const { return m_done; }

private:
    struct TAttribute
    {
        int32_t id;
        const char* name;
        const char* begin;
        const char* end;
    };

    // The eight pools are reused for every list of the file; their entries are overwritten, so
    // reading a list allocates only when it is longer than any list before.
    struct TItemPools
    {
        TIntList integers;
        TFloatList floats;
        TPointList points;
        TRectList rects;
        TStringList strings;
        TSpriteList sprites;
        TPathList paths;
        TLinkList links;
    };

    // The XML name id of an element or attribute name.
    int32_t NameId(const char* name);
    void CollectAttributes(int attributeCount, const char* const* attributes);
    const TAttribute* FindAttribute(int32_t id) const;
    int32_t IntAttribute(int32_t id, int32_t absent) const;
    bool BoolAttribute(int32_t id) const;
    wxString StringAttribute(int32_t id) const;

    void StartRoot(int32_t elementId, const char* localName);
    void StartGameRecord(int32_t elementId);
    void StartTable(int32_t elementId, const char* localName);
    void StartRecord(int32_t elementId, const char* localName);
    void StartField(int32_t elementId);
    void StartListItem(int32_t elementId);
    void StartSpriteChild(int32_t elementId, const char* localName);

    void EndRecordsState(int32_t elementId, const char* localName);
    void EndFieldsState(int32_t elementId);
    void EndSpriteState(int32_t elementId, const char* localName);
    void StoreList();
    void StoreLinkList(TLinkList& list);
    void CloseField();

    // A scalar field of the current record given as an attribute.
    void ReadValueAttribute(const TAttribute& attribute);
    void ReadPoint(TPoint& point) const;
    // Sets the rectangle from T3 to T6, for a field or a list item; see the implementation for
    // empty extents.
    void ReadRect(TRect& rect, bool field) const;
    void ReadSpriteAttributes(wxFileName& path, wxString& text, int32_t& pause, int32_t& mode,
                              int32_t& colorKey) const;
    void ReadLinkField();
    // A child link becomes a pending parent entry, any other link that names a record an entry
    // of the link index.
    void AddLinkEntries(const TLink& link);
    void PostProgress(int32_t tableId);
    void Fail();

    TOrvane& m_project;
    bool m_savegame;
    int32_t m_rootElementId;
    int32_t m_mode;
    int32_t* m_versionResult;
    TSignalSlot* m_signalReceiver;
    wxEvtHandler* m_eventReceiver;
    int32_t m_tableCount;

    int32_t m_state = 0;
    // The elements begun and not yet ended.
    int32_t m_depth = 0;
    bool m_done = false;
    bool m_error = false;
    bool m_skip = false;
    bool m_inGameRecord = false;
    TOrvaneObject m_record;
    TTable* m_table = nullptr;
    const TTypeGroup* m_typeGroup = nullptr;
    int32_t m_tableId = -2;
    int32_t m_tablesBegun = -1;
    int32_t m_tableElementId = -1;
    int32_t m_recordElementId = -1;
    int32_t m_fieldElementId = -1;
    int32_t m_fieldType = -1;
    uint8_t* m_valueSlot = nullptr;
    int32_t m_spriteElementId = -1;
    TSprite* m_sprite = nullptr;
    TItemPools m_pools;
    int32_t m_poolCount = 0;
    size_t m_parentEntriesAtStart;
    // Child links that in-place savegame updates replaced; their records are deleted at the end.
    std::vector<TObjectLink> m_replacedChildren;
    std::vector<TAttribute> m_attributes;
    // libxml2 hands out every element and attribute name from its dictionary, where a name keeps
    // one address for the parser's life (an end tag gets the address of its start tag's name).
    // The ids of the addresses seen last are kept, so most names are not looked up again. The
    // element callbacks must therefore only be given names from the parser.
    struct TNameCacheEntry
    {
        const char* name = nullptr;
        int32_t id = -1;
    };
    std::array<TNameCacheEntry, 256> m_nameCache{};
};

// The libxml2 SAX2 callbacks. The context is the parser context, whose _private member points
// to the reader state; prefixes and namespaces are ignored.
void OnProjectStartElement(void* context, const unsigned char* localName,
                           const unsigned char* prefix, const unsigned char* uri,
                           int namespaceCount, const unsigned char** namespaces, int attributeCount,
                           int defaultedCount, const unsigned char** attributes);
void OnProjectEndElement(void* context, const unsigned char* localName, const unsigned char* prefix,
                         const unsigned char* uri);
