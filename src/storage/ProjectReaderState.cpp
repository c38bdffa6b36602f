#include "storage/ProjectReaderState.h"

#include <algorithm>
#include <cstring>
#include <libxml/parser.h>
#include <wx/event.h>
#include <wx/log.h>

#include "data/DataGroup.h"
#include "data/FieldDefinition.h"
#include "data/LinkIndex.h"
#include "data/LoadSaveProgressEvent.h"
#include "data/ObjectLink.h"
#include "data/Orvane.h"
#include "data/SignalMessage.h"
#include "data/Table.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "data/ValueSlot.h"
#include "storage/ProjectFileReader.h"
#include "storage/XMLAttributeValue.h"
#include "storage/XMLNames.h"

namespace {

enum TParserState : int32_t
{
    eStateRoot = 0,
    eStateGameRecord = 1, // only within the callback that starts the game record
    eStateTables = 2,
    eStateRecords = 3,
    eStateFields = 4,
    eStateSprite = 5
};

// Element and attribute ids with a fixed meaning in the format.
constexpr int32_t kIdPointX = 1;
constexpr int32_t kIdPointY = 2;
constexpr int32_t kIdRectTop = 3;
constexpr int32_t kIdRectLeft = 4;
constexpr int32_t kIdRectBottom = 5;
constexpr int32_t kIdRectRight = 6;
constexpr int32_t kIdPath = 7;
constexpr int32_t kIdSpritePosition = 8;
constexpr int32_t kIdSpriteExtra = 9;
constexpr int32_t kIdName = 12;
constexpr int32_t kIdObjectId = 13;
constexpr int32_t kIdSortIndex = 14;
constexpr int32_t kIdVersion = 17;
constexpr int32_t kIdTableId = 19;
constexpr int32_t kIdChild = 21;
constexpr int32_t kIdStringValue = 26;
constexpr int32_t kIdIntItem = 27;
constexpr int32_t kIdSpritePause = 32;
constexpr int32_t kIdFloatItem = 34;
constexpr int32_t kIdAny = 36;
constexpr int32_t kIdSpareRecord = 37;
constexpr int32_t kIdTransparencyMode = 50;
constexpr int32_t kIdColorKey = 51;
constexpr int32_t kIdTableExtra = 52;
constexpr int32_t kIdRootAttribute53 = 53;
constexpr int32_t kIdRootAttribute54 = 54;
constexpr int32_t kIdRecordExtra = 55;
constexpr int32_t kIdGameRecord = 116;

// The signal that tells the game control a table begins (it repaints the loading screen).
constexpr int32_t kProgressSignalCode = 256;
// Items every pool has room for before the first list.
constexpr size_t kPreparedPoolEntries = 128;
// The oldest savegames the savegame upgrade brings up to date. Older ones keep their data in
// fields that no type group of this program describes, so they would load with silent gaps.
constexpr int32_t kOldestSavegameVersion = 47;
// An entity's address is quoted in the log only up to this length.
constexpr size_t kMaximumQuotedUrlLength = 200;

// Element names of old savegames, from before every element had an XML name.
struct TLegacyName
{
    const char* name;
    int32_t elementId;
    int32_t tableId;
};
constexpr TLegacyName kLegacyTableNames[] = {{"TextsSave", 532, eActiveTexts},
                                             {"ActionsSave", 534, eActiveActions},
                                             {"AnimationsSave", 536, eActiveAnimations}};
constexpr TLegacyName kLegacyRecordNames[] = {
    {"TextSave", 531, -1}, {"ActionSave", 533, -1}, {"AnimationSave", 535, -1}};

const TLegacyName* FindLegacyName(const char* localName, const TLegacyName* begin,
                                  const TLegacyName* end)
{
    for (const TLegacyName* entry = begin; entry != end; ++entry) {
        if (std::strcmp(localName, entry->name) == 0) {
            return entry;
        }
    }
    return nullptr;
}

// Bytes of a tag's name that an error message quotes.
constexpr size_t kMaximumQuotedNameLength = 100;
// The deepest element nesting read. Project files and savegames nest their elements five levels
// deep; libxml2's own default bound on documents it builds into trees is 256.
constexpr int32_t kMaximumElementDepth = 256;

const wxString& ErrorPrefix()
{
    static const wxString prefix("Error reading project file. ");
    return prefix;
}

int32_t ElementId(const char* localName)
{
    return GetXMLNameIdUtf8(localName, localName + std::strlen(localName));
}

// A tag's name as the log quotes it. The reader lifts libxml2's limit on names (see the parser),
// so a hostile file's name can be as long as the file: the log quotes its start.
wxString NameText(const char* localName)
{
    size_t length = strnlen(localName, kMaximumQuotedNameLength + 1);
    if (length <= kMaximumQuotedNameLength) {
        return wxString::FromUTF8(localName, length);
    }
    // Cut before a character, not inside one.
    length = kMaximumQuotedNameLength;
    while (length > 0 && (static_cast<unsigned char>(localName[length]) & 0xC0) == 0x80) {
        --length;
    }
    return wxString::FromUTF8(localName, length) + "...";
}

bool IsListType(int32_t type)
{
    return (type >= eValueRectList && type <= eValueFloatList) || type == eValueLinkList;
}

// The extent of an inclusive edge pair, wrapping as 32-bit arithmetic does, so that the
// rectangles the writer wrote with wrapped edges come back as they were.
int32_t InclusiveExtent(int32_t low, int32_t high)
{
    return static_cast<int32_t>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u);
}

// The pool entry for the next item; a pool grows by one entry when the list is longer than any
// before it.
template <typename T> T& NextPoolEntry(std::vector<T>& pool, int32_t index)
{
    const size_t position = static_cast<size_t>(index);
    if (position >= pool.size()) {
        pool.emplace_back();
        return pool.back();
    }
    return pool[position];
}

// Appends the first count items of the pool to the list, emptying the list first when asked; the
// list grows with one reservation.
template <typename T>
void StorePoolItems(std::vector<T>& list, const std::vector<T>& pool, int32_t count, bool replace)
{
    if (replace) {
        list.clear();
    }
    const size_t items = std::min(static_cast<size_t>(count), pool.size());
    list.reserve(list.size() + items);
    list.insert(list.end(), pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(items));
}

TProjectReaderState* StateOf(void* context)
{
    return static_cast<TProjectReaderState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

} // namespace

TProjectReaderState::TProjectReaderState(TOrvane& project, bool savegame, int32_t rootElementId,
                                         int32_t mode, int32_t* versionResult,
                                         TSignalSlot* signalReceiver, wxEvtHandler* eventReceiver,
                                         int32_t tableCount)
    : m_project(project), m_savegame(savegame), m_rootElementId(rootElementId), m_mode(mode),
      m_versionResult(versionResult), m_signalReceiver(signalReceiver),
      m_eventReceiver(eventReceiver), m_tableCount(tableCount),
      m_parentEntriesAtStart(project.GetPendingParentEntries().size())
{
    // Room for the items of a typical list; entries are made on first use and reused after.
    m_pools.integers.reserve(kPreparedPoolEntries);
    m_pools.floats.reserve(kPreparedPoolEntries);
    m_pools.points.reserve(kPreparedPoolEntries);
    m_pools.rects.reserve(kPreparedPoolEntries);
    m_pools.strings.reserve(kPreparedPoolEntries);
    m_pools.sprites.reserve(kPreparedPoolEntries);
    m_pools.paths.reserve(kPreparedPoolEntries);
    m_pools.links.reserve(kPreparedPoolEntries);
    m_attributes.reserve(32);
}

TProjectReaderState::~TProjectReaderState() = default;

void TProjectReaderState::Fail()
{
    m_error = true;
}

void TProjectReaderState::RefuseExternalEntity(const char* url)
{
    if (!m_error) {
        wxString address = url != nullptr ? wxString::FromUTF8(url) : wxString("(unnamed)");
        if (address.length() > kMaximumQuotedUrlLength) {
            address = address.Left(kMaximumQuotedUrlLength) + "...";
        }
        wxLogError("%sThe file refers to the external entity %s, and external entities are "
                   "never loaded.",
                   ErrorPrefix(), address);
    }
    Fail();
}

int32_t TProjectReaderState::NameId(const char* name)
{
    // Names of one dictionary lie a few bytes apart; the multiplication spreads them over the
    // cache.
    const uint64_t address = reinterpret_cast<uintptr_t>(name);
    TNameCacheEntry& entry = m_nameCache[(address * 0x9E3779B97F4A7C15u) >> 56];
    if (entry.name != name) {
        entry.name = name;
        entry.id = ElementId(name);
    }
    return entry.id;
}

void TProjectReaderState::CollectAttributes(int attributeCount, const char* const* attributes)
{
    m_attributes.clear();
    if (attributes == nullptr) {
        return;
    }
    for (int i = 0; i < attributeCount; ++i) {
        const char* const* attribute = attributes + static_cast<ptrdiff_t>(i) * 5;
        const char* name = attribute[0];
        if (name == nullptr) {
            continue;
        }
        m_attributes.push_back(TAttribute{NameId(name), name, attribute[3], attribute[4]});
    }
}

const TProjectReaderState::TAttribute* TProjectReaderState::FindAttribute(int32_t id) const
{
    for (const TAttribute& attribute : m_attributes) {
        if (attribute.id == id) {
            return &attribute;
        }
    }
    return nullptr;
}

int32_t TProjectReaderState::IntAttribute(int32_t id, int32_t absent) const
{
    const TAttribute* attribute = FindAttribute(id);
    return attribute != nullptr ? ParseXMLInt(attribute->begin, attribute->end) : absent;
}

bool TProjectReaderState::BoolAttribute(int32_t id) const
{
    const TAttribute* attribute = FindAttribute(id);
    return attribute != nullptr && ParseXMLBool(attribute->begin, attribute->end);
}

wxString TProjectReaderState::StringAttribute(int32_t id) const
{
    wxString text;
    if (const TAttribute* attribute = FindAttribute(id)) {
        ParseXMLText(attribute->begin, attribute->end, text);
    }
    return text;
}

void TProjectReaderState::PostProgress(int32_t tableId)
{
    if (m_eventReceiver == nullptr) {
        return;
    }
    LoadSaveProgressEvent event;
    event.SetText("ProgressLoad%s");
    event.SetTableId(tableId);
    event.SetFlag(true);
    m_eventReceiver->AddPendingEvent(event);
}

// Start of an element.

void TProjectReaderState::StartElement(const char* localName, int attributeCount,
                                       const char* const* attributes)
{
    // Every element is counted, also after a failure: its end is counted too.
    if (++m_depth > kMaximumElementDepth) {
        if (!m_error) {
            wxLogError("%sThe elements nest deeper than %d levels, which no project file or "
                       "savegame does.",
                       ErrorPrefix(), kMaximumElementDepth);
            Fail();
        }
        return;
    }
    if (m_error || m_done) {
        return;
    }
    const int32_t elementId = NameId(localName);
    if (!m_skip) {
        CollectAttributes(attributeCount, attributes);
    }
    if (m_state == eStateTables) {
        const TTypeGroup* gameGroup = m_project.GetGameTypeGroup();
        if (elementId == kIdGameRecord || elementId == kIdSpareRecord ||
            (gameGroup != nullptr && elementId == gameGroup->GetRecordElementId())) {
            m_state = eStateGameRecord;
        }
    }
    switch (m_state) {
    case eStateRoot:
        StartRoot(elementId, localName);
        break;
    case eStateGameRecord:
        StartGameRecord(elementId);
        break;
    case eStateTables:
        StartTable(elementId, localName);
        break;
    case eStateRecords:
        StartRecord(elementId, localName);
        break;
    case eStateFields:
        StartField(elementId);
        break;
    case eStateSprite:
        StartSpriteChild(elementId, localName);
        break;
    default:
        break;
    }
}

void TProjectReaderState::StartRoot(int32_t elementId, const char* localName)
{
    if (elementId != m_rootElementId) {
        wxLogError("%sExpected tag %s but found %s", ErrorPrefix(), GetXMLName(m_rootElementId),
                   NameText(localName));
        Fail();
        return;
    }
    const TAttribute* versionAttribute = FindAttribute(kIdVersion);
    if (versionAttribute == nullptr) {
        wxLogError("%sMissing file version.", ErrorPrefix());
        Fail();
        return;
    }
    const int32_t version = ParseXMLInt(versionAttribute->begin, versionAttribute->end);
    if (m_versionResult != nullptr) {
        *m_versionResult = version;
    }
    const int32_t currentVersion = m_project.GetCurrentVersion();
    if (version > currentVersion) {
        wxLogError("%sThe file has version %d, but this program reads files up to version %d "
                   "only.",
                   ErrorPrefix(), version, currentVersion);
        Fail();
        return;
    }
    if (m_savegame && version < kOldestSavegameVersion) {
        wxLogError("%sThe savegame has version %d, but savegames older than version %d cannot be "
                   "read.",
                   ErrorPrefix(), version, kOldestSavegameVersion);
        Fail();
        return;
    }
    if (version != currentVersion) {
        TOrvaneObject game;
        m_project.GetGameObject(game);
        // The main pass skips the game record, whose legacy values the start-up pass of the same
        // file read; they stay for the upgrade as long as the groups describe that version.
        const bool keepGameLegacyValues = !m_savegame && m_mode == eReadMain && !game.IsNull() &&
                                          game.GetDataGroup()->HasLegacyValues() &&
                                          m_project.GetGameTypeGroup() != nullptr &&
                                          m_project.GetGameTypeGroup()->GetFileVersion() == version;
        m_project.BuildTypeGroups(version);
        if (m_savegame) {
            m_project.CreateLegacyValues();
        } else if (!game.IsNull() && !keepGameLegacyValues) {
            game.GetDataGroup()->CreateLegacyValues();
        }
    }
    if (!m_savegame) {
        m_project.SetRootAttribute53(IntAttribute(kIdRootAttribute53, -1));
        m_project.SetRootAttribute54(IntAttribute(kIdRootAttribute54, -1));
    }
    if (IsTableSortingEnabled()) {
        m_project.SortTablesAndShuffleFields();
    }
    m_state = eStateTables;
}

void TProjectReaderState::StartGameRecord(int32_t elementId)
{
    PostProgress(-1);
    m_project.GetGameObject(m_record);
    m_typeGroup = m_project.GetGameTypeGroup();
    m_table = nullptr;
    m_inGameRecord = true;
    m_recordElementId = elementId;
    m_state = eStateFields;
    if (m_mode == eReadMain || m_record.IsNull() || m_typeGroup == nullptr) {
        m_skip = true;
        return;
    }
    int32_t extraAttribute = -1;
    for (const TAttribute& attribute : m_attributes) {
        if (attribute.id == kIdName || attribute.id == kIdObjectId ||
            attribute.id == kIdSortIndex) {
            continue;
        }
        if (attribute.id == kIdRecordExtra) {
            extraAttribute = ParseXMLInt(attribute.begin, attribute.end);
            continue;
        }
        ReadValueAttribute(attribute);
    }
    m_record.GetDataGroup()->SetIdentity(kGameObjectLink.objectId, 1, extraAttribute, wxString());
    if (!m_savegame) {
        m_typeGroup->CallAfterRead(m_record);
    }
}

void TProjectReaderState::StartTable(int32_t elementId, const char* localName)
{
    int32_t tableId = -2;
    if (m_savegame && elementId < 0) {
        if (const TLegacyName* legacy = FindLegacyName(localName, std::begin(kLegacyTableNames),
                                                       std::end(kLegacyTableNames))) {
            elementId = legacy->elementId;
            tableId = legacy->tableId;
        }
    }
    if (tableId == -2) {
        tableId = m_project.GetTableIdByTag(elementId, true);
    }

    if (m_signalReceiver != nullptr) {
        TSignalMessage message;
        message.code = kProgressSignalCode;
        message.param1 = m_tablesBegun + 1;
        message.param2 = m_tableCount;
        TSignalMessage answer;
        m_signalReceiver->ReceiveSignal(message, answer);
    }
    PostProgress(tableId);
    ++m_tablesBegun;
    m_tableElementId = elementId;
    m_tableId = tableId;
    m_table = nullptr;
    m_typeGroup = nullptr;

    if ((m_mode == eReadStartup && tableId != eLoadings) ||
        (m_mode == eReadMain && tableId == eLoadings)) {
        m_skip = true;
        m_state = eStateRecords;
        return;
    }
    TTable* table = nullptr;
    if (!m_project.GetTable(tableId, table)) {
        wxLogError("%sFailed to get table %s (identifier %d).", ErrorPrefix(), NameText(localName),
                   tableId);
        Fail();
        return;
    }
    const int32_t fileTableId = IntAttribute(kIdTableId, -2);
    if (fileTableId != table->GetTableId()) {
        wxLogError("%sTable %s has invalid identifier. Expected identifier %d but found %d.",
                   ErrorPrefix(), table->GetEnumName(), fileTableId, table->GetTableId());
        Fail();
        return;
    }
    if (!m_savegame) {
        table->SetExtraAttribute(IntAttribute(kIdTableExtra, -1));
    }
    m_state = eStateRecords;
    if (table->GetTypeGroup() == nullptr) {
        // A table without a record class cannot hold what the file has for it.
        m_skip = true;
        return;
    }
    m_table = table;
    m_typeGroup = table->GetTypeGroup();
}

void TProjectReaderState::StartRecord(int32_t elementId, const char* localName)
{
    if (m_skip || m_recordElementId != -1 || m_table == nullptr) {
        return;
    }
    if (m_savegame && elementId < 0) {
        if (const TLegacyName* legacy = FindLegacyName(localName, std::begin(kLegacyRecordNames),
                                                       std::end(kLegacyRecordNames))) {
            elementId = legacy->elementId;
        }
    }
    const TAttribute* objectIdAttribute = FindAttribute(kIdObjectId);
    const int32_t objectId = objectIdAttribute != nullptr
                                 ? ParseXMLInt(objectIdAttribute->begin, objectIdAttribute->end)
                                 : -1;
    m_record.Assign(nullptr);
    if (!m_savegame || m_table->IsSavegameTable()) {
        const wxString name = StringAttribute(kIdName);
        // A record without an object id would be a stored record that every handle takes for
        // the null record; no file of ours has one, so the file is damaged.
        if (objectId < 0) {
            wxLogError("%sRecord '%s' of table %s has no valid object identifier.", ErrorPrefix(),
                       name, m_table->GetEnumName());
            Fail();
            return;
        }
        TOrvaneObject* stored = m_table->AppendNewObject();
        stored->GetDataGroup()->SetIdentity(objectId, IntAttribute(kIdSortIndex, -1),
                                            IntAttribute(kIdRecordExtra, -1), name);
        m_record.Assign(stored);
    } else {
        // Savegames update the project's records in place; a record the project does not have
        // is skipped with everything inside it.
        m_project.ResolveLink(TObjectLink(objectId, m_table->GetTableId()), m_record, false);
    }
    if (!m_record.IsNull()) {
        for (const TAttribute& attribute : m_attributes) {
            if (attribute.id != kIdName && attribute.id != kIdObjectId &&
                attribute.id != kIdSortIndex && attribute.id != kIdRecordExtra) {
                ReadValueAttribute(attribute);
            }
        }
    }
    m_recordElementId = elementId;
    m_state = eStateFields;
}

void TProjectReaderState::ReadValueAttribute(const TAttribute& attribute)
{
    const TFieldDefinition& definition = m_typeGroup->GetField(attribute.id);
    if (definition.GetFieldId() < 0) {
        return;
    }
    if (uint8_t* slot = m_record.GetDataGroup()->GetValueSlot(definition)) {
        // Only the five scalar types are attributes; the parser leaves every other slot alone.
        ParseValueText(attribute.begin, attribute.end, definition.GetValueType(), slot);
    }
}

void TProjectReaderState::StartField(int32_t elementId)
{
    if (m_skip) {
        return;
    }
    if (m_record.IsNull()) {
        if (m_fieldElementId == -1) {
            m_fieldElementId = elementId;
            m_fieldType = -1;
            m_valueSlot = nullptr;
        }
        return;
    }
    if (m_fieldElementId != -1) {
        // Items are recognised by their place inside a list field; the structured values that
        // are not lists carry their value on the field element and have no items.
        if (IsListType(m_fieldType)) {
            StartListItem(elementId);
        }
        return;
    }
    const TFieldDefinition& definition = m_typeGroup->GetField(elementId);
    m_fieldElementId = elementId;
    m_fieldType = definition.GetValueType();
    m_valueSlot =
        definition.GetFieldId() >= 0 ? m_record.GetDataGroup()->GetValueSlot(definition) : nullptr;
    m_poolCount = 0;
    switch (m_fieldType) {
    case eValuePoint:
        if (m_valueSlot != nullptr) {
            TPoint point;
            ReadPoint(point);
            PointValue(m_valueSlot) = point;
        }
        break;
    case eValueRect:
        if (m_valueSlot != nullptr) {
            TRect rect = RectValue(m_valueSlot);
            ReadRect(rect, true);
            RectValue(m_valueSlot) = rect;
        }
        break;
    case eValueSprite: {
        wxFileName path;
        wxString text;
        int32_t pause = 0;
        int32_t mode = -1;
        int32_t colorKey = 0;
        ReadSpriteAttributes(path, text, pause, mode, colorKey);
        m_sprite = nullptr;
        if (m_valueSlot != nullptr) {
            TSprite sprite(path);
            sprite.SetText(text);
            sprite.SetPause(pause);
            sprite.SetTransparency(mode, colorKey);
            m_sprite = &SpriteValue(m_valueSlot);
            m_sprite->Assign(sprite);
        }
        m_spriteElementId = elementId;
        m_state = eStateSprite;
        break;
    }
    case eValueLink:
        if (m_valueSlot != nullptr) {
            ReadLinkField();
        }
        break;
    default:
        break;
    }
}

void TProjectReaderState::StartListItem(int32_t elementId)
{
    switch (m_fieldType) {
    case eValuePointList:
        ReadPoint(NextPoolEntry(m_pools.points, m_poolCount));
        break;
    case eValueRectList:
        ReadRect(NextPoolEntry(m_pools.rects, m_poolCount), false);
        break;
    case eValueSpriteList: {
        wxFileName path;
        wxString text;
        int32_t pause = 0;
        int32_t mode = -1;
        int32_t colorKey = 0;
        ReadSpriteAttributes(path, text, pause, mode, colorKey);
        TSprite& sprite = NextPoolEntry(m_pools.sprites, m_poolCount);
        // The entry may hold an item of an earlier list; an item without a position child must
        // not inherit that item's position or scale.
        sprite.Reset();
        sprite.SetText(text);
        sprite.SetPause(pause);
        sprite.SetPath(path);
        sprite.SetTransparency(mode, colorKey);
        m_sprite = &sprite;
        m_spriteElementId = elementId;
        m_state = eStateSprite;
        break;
    }
    case eValueStringList: {
        const TAttribute* value = FindAttribute(kIdStringValue);
        if (value == nullptr) {
            return;
        }
        NextPoolEntry(m_pools.strings, m_poolCount) = StringAttribute(kIdStringValue);
        break;
    }
    case eValuePathList: {
        // The writer stores a path item in attribute T7; files of the authoring tool use T26.
        const TAttribute* value = nullptr;
        for (const TAttribute& attribute : m_attributes) {
            if (attribute.id == kIdStringValue || attribute.id == kIdPath) {
                value = &attribute;
                break;
            }
        }
        if (value == nullptr) {
            return;
        }
        ParseXMLPath(value->begin, value->end, NextPoolEntry(m_pools.paths, m_poolCount));
        break;
    }
    case eValueIntList: {
        // The writer stores an integer item in attribute T27; files of the authoring tool name
        // the attribute "int".
        int32_t number = -1;
        for (const TAttribute& attribute : m_attributes) {
            if (attribute.id == kIdIntItem || std::strcmp(attribute.name, "int") == 0) {
                number = ParseXMLInt(attribute.begin, attribute.end);
                break;
            }
        }
        NextPoolEntry(m_pools.integers, m_poolCount) = number;
        break;
    }
    case eValueFloatList: {
        const TAttribute* value = FindAttribute(kIdFloatItem);
        NextPoolEntry(m_pools.floats, m_poolCount) =
            value != nullptr ? ParseXMLFloat(value->begin, value->end) : -1.0f;
        break;
    }
    case eValueLinkList:
        NextPoolEntry(m_pools.links, m_poolCount)
            .Assign(IntAttribute(kIdObjectId, -1), IntAttribute(kIdTableId, -2), m_fieldElementId,
                    BoolAttribute(kIdChild), BoolAttribute(kIdAny));
        break;
    default:
        return;
    }
    ++m_poolCount;
}

void TProjectReaderState::StartSpriteChild(int32_t elementId, const char* localName)
{
    if (m_skip) {
        return;
    }
    if (elementId == kIdSpritePosition) {
        if (m_sprite != nullptr) {
            // A scale of 0 leaves the sprite's scale as it is.
            m_sprite->SetPosition(TPoint{IntAttribute(kIdPointX, 0), IntAttribute(kIdPointY, 0)},
                                  0);
        }
        return;
    }
    if (elementId == kIdSpriteExtra) {
        return;
    }
    wxLogError("%sFailed to read sprite. Expected tag %s but found %s.", ErrorPrefix(),
               GetXMLName(kIdSpritePosition), NameText(localName));
    Fail();
}

void TProjectReaderState::ReadPoint(TPoint& point) const
{
    point.x = IntAttribute(kIdPointX, -1);
    point.y = IntAttribute(kIdPointY, -1);
}

void TProjectReaderState::ReadRect(TRect& rect, bool field) const
{
    const int32_t top = IntAttribute(kIdRectTop, 0);
    const int32_t left = IntAttribute(kIdRectLeft, 0);
    const int32_t bottom = IntAttribute(kIdRectBottom, 0);
    const int32_t right = IntAttribute(kIdRectRight, 0);
    rect.x = left;
    rect.y = top;
    // The edges are inclusive: the far edge is written as the near one plus the extent less one,
    // wrapping. A savegame's field takes its extent back as it was written, empty, negative or
    // wrapped: the load brings back the game saved, not what the record held in the game it
    // replaces. Elsewhere a far edge before the near one is read as no extent: a project's field
    // keeps the extent it had, and a list item, which is new, gets 0.
    const bool exact = field && m_savegame;
    if (exact || right >= left) {
        rect.width = InclusiveExtent(left, right);
    } else if (!field) {
        rect.width = 0;
    }
    if (exact || bottom >= top) {
        rect.height = InclusiveExtent(top, bottom);
    } else if (!field) {
        rect.height = 0;
    }
}

void TProjectReaderState::ReadSpriteAttributes(wxFileName& path, wxString& text, int32_t& pause,
                                               int32_t& mode, int32_t& colorKey) const
{
    if (const TAttribute* pathAttribute = FindAttribute(kIdPath)) {
        ParseXMLPath(pathAttribute->begin, pathAttribute->end, path);
    }
    text = StringAttribute(kIdName);
    pause = IntAttribute(kIdSpritePause, 0);
    mode = IntAttribute(kIdTransparencyMode, -1);
    colorKey = IntAttribute(kIdColorKey, 0);
}

void TProjectReaderState::ReadLinkField()
{
    TLink& stored = LinkValue(m_valueSlot);
    const TLink old = stored;
    TLink link;
    link.Assign(IntAttribute(kIdObjectId, -1), IntAttribute(kIdTableId, -2), m_fieldElementId,
                BoolAttribute(kIdChild), BoolAttribute(kIdAny));
    // The index entry of the link being replaced goes first (savegames update records in place;
    // in a project it matters only for a field written twice).
    if (!old.HasFlagBit0() && !IsNullLink(old.GetObjectLink())) {
        m_project.RemoveLinkIndexEntry(m_record.GetObjectLink(), old.GetObjectLink(),
                                       old.GetFieldId());
    }
    if (m_savegame && old.HasFlagBit0() && !IsNullLink(old.GetObjectLink())) {
        m_replacedChildren.push_back(old.GetObjectLink());
    }
    stored = link;
    if (!link.HasFlagBit1()) {
        AddLinkEntries(link);
    }
}

void TProjectReaderState::AddLinkEntries(const TLink& link)
{
    if (IsNullLink(link.GetObjectLink())) {
        return;
    }
    if (link.HasFlagBit0()) {
        m_project.AddParentEntry(m_record.GetObjectLink(), link.GetObjectLink(), link.GetFieldId());
    } else {
        m_project.AddLinkIndexEntry(m_record.GetObjectLink(), link.GetObjectLink(),
                                    link.GetFieldId(), false);
    }
}

// End of an element.

void TProjectReaderState::EndElement(const char* localName)
{
    // An element beyond the deepest level never reached the state machine.
    if (m_depth-- > kMaximumElementDepth) {
        return;
    }
    int32_t elementId = NameId(localName);
    if (elementId < 0 && m_savegame) {
        if (const TLegacyName* legacy = FindLegacyName(localName, std::begin(kLegacyTableNames),
                                                       std::end(kLegacyTableNames))) {
            elementId = legacy->elementId;
        } else if (const TLegacyName* record = FindLegacyName(
                       localName, std::begin(kLegacyRecordNames), std::end(kLegacyRecordNames))) {
            elementId = record->elementId;
        }
    }
    if (elementId < 0) {
        // Once: after a failure the rest of the slice's ends still come, one per element.
        if (!m_error) {
            wxLogError("%sFound unknown tag: %s.", ErrorPrefix(), NameText(localName));
        }
        Fail();
        return;
    }
    switch (m_state) {
    case eStateRecords:
        EndRecordsState(elementId, localName);
        break;
    case eStateFields:
        EndFieldsState(elementId);
        break;
    case eStateSprite:
        EndSpriteState(elementId, localName);
        break;
    default:
        break;
    }
}

void TProjectReaderState::EndRecordsState(int32_t elementId, const char* localName)
{
    if (elementId == m_tableElementId) {
        if (m_recordElementId != -1) {
            Fail();
            return;
        }
        if (m_table != nullptr) {
            // Files of this program list records in id order; a damaged or hand-made file may
            // not, and every lookup bisects the table.
            m_table->EnsureIdOrder();
        }
        const bool loadingsEnded = m_mode == eReadStartup && m_tableId == eLoadings;
        m_state = eStateTables;
        m_skip = false;
        m_table = nullptr;
        m_typeGroup = nullptr;
        m_tableElementId = -1;
        m_tableId = -2;
        if (loadingsEnded) {
            m_done = true;
        }
        return;
    }
    if (m_skip) {
        return;
    }
    const int32_t openId = m_recordElementId != -1 ? m_recordElementId : m_tableElementId;
    wxLogError("%sFound invalid end tag. Excepted %s (id: %d) but found %s (id: %d).",
               ErrorPrefix(), GetXMLName(openId), openId, NameText(localName), elementId);
    Fail();
}

void TProjectReaderState::EndFieldsState(int32_t elementId)
{
    if (elementId == m_fieldElementId && !m_skip) {
        if (!m_record.IsNull() && m_valueSlot != nullptr && IsListType(m_fieldType)) {
            StoreList();
        }
        CloseField();
        return;
    }
    if (elementId != m_recordElementId) {
        return;
    }
    CloseField();
    if (!m_record.IsNull() && m_typeGroup != nullptr) {
        // The fields were written into their slots directly.
        m_record.GetDataGroup()->NoteChange();
        const int32_t objectId = m_record.GetObjectLink().objectId;
        if (!m_savegame) {
            m_typeGroup->CallAfterRead(m_record);
        }
        if (!m_inGameRecord && m_table != nullptr) {
            m_table->NoteObjectId(objectId);
        }
    }
    if (m_inGameRecord) {
        m_state = eStateTables;
        m_skip = false;
        m_inGameRecord = false;
        m_typeGroup = nullptr;
    } else {
        m_state = eStateRecords;
    }
    m_record.Assign(nullptr);
    m_recordElementId = -1;
}

void TProjectReaderState::EndSpriteState(int32_t elementId, const char* localName)
{
    if (m_skip) {
        return;
    }
    if (elementId == m_spriteElementId) {
        m_sprite = nullptr;
        m_spriteElementId = -1;
        m_state = eStateFields;
        if (elementId == m_fieldElementId) {
            CloseField();
        }
        return;
    }
    if (elementId == kIdSpritePosition || elementId == kIdSpriteExtra) {
        return;
    }
    wxLogError("%sFound invalid end tag. Excepted %s (id: %d) or %s (id: %d) but found %s (id: "
               "%d).",
               ErrorPrefix(), GetXMLName(kIdSpritePosition), kIdSpritePosition,
               GetXMLName(m_fieldElementId), m_fieldElementId, NameText(localName), elementId);
    Fail();
}

void TProjectReaderState::CloseField()
{
    if (m_fieldType == eValueSpriteList) {
        m_sprite = nullptr;
    }
    m_fieldElementId = -1;
    m_fieldType = -1;
    m_valueSlot = nullptr;
    m_poolCount = 0;
}

void TProjectReaderState::StoreList()
{
    // A project read extends the list: the records it creates start with empty lists. A savegame
    // restores the state of a record it updates in place, so it replaces the list.
    const bool replace = m_savegame;
    switch (m_fieldType) {
    case eValueRectList:
        StorePoolItems(RectListValue(m_valueSlot), m_pools.rects, m_poolCount, replace);
        break;
    case eValueSpriteList:
        StorePoolItems(SpriteListValue(m_valueSlot), m_pools.sprites, m_poolCount, replace);
        break;
    case eValuePointList:
        StorePoolItems(PointListValue(m_valueSlot), m_pools.points, m_poolCount, replace);
        break;
    case eValueStringList:
        StorePoolItems(StringListValue(m_valueSlot), m_pools.strings, m_poolCount, replace);
        break;
    case eValueIntList:
        StorePoolItems(IntListValue(m_valueSlot), m_pools.integers, m_poolCount, replace);
        break;
    case eValuePathList:
        StorePoolItems(PathListValue(m_valueSlot), m_pools.paths, m_poolCount, replace);
        break;
    case eValueFloatList:
        StorePoolItems(FloatListValue(m_valueSlot), m_pools.floats, m_poolCount, replace);
        break;
    case eValueLinkList:
        StoreLinkList(LinkListValue(m_valueSlot));
        break;
    default:
        break;
    }
}

void TProjectReaderState::StoreLinkList(TLinkList& list)
{
    if (m_savegame) {
        // A savegame replaces the list of the record it updates.
        const TObjectLink owner = m_record.GetObjectLink();
        for (const TLink& link : list) {
            if (IsNullLink(link.GetObjectLink())) {
                continue;
            }
            if (link.HasFlagBit0()) {
                m_replacedChildren.push_back(link.GetObjectLink());
            } else {
                m_project.RemoveLinkIndexEntry(owner, link.GetObjectLink(), link.GetFieldId());
            }
        }
        list.clear();
    }
    StorePoolItems(list, m_pools.links, m_poolCount, false);
    for (int32_t i = 0; i < m_poolCount; ++i) {
        AddLinkEntries(m_pools.links[static_cast<size_t>(i)]);
    }
}

// After the read.

void TProjectReaderState::FinishSavegame()
{
    std::vector<TLinkIndexEntry>& pending = m_project.GetPendingParentEntries();
    std::vector<TObjectLink> children;
    for (size_t i = m_parentEntriesAtStart; i < pending.size(); ++i) {
        children.push_back(pending[i].second);
    }
    const auto byTableAndObject = [](const TObjectLink& a, const TObjectLink& b) {
        return a.tableId != b.tableId ? a.tableId < b.tableId : a.objectId < b.objectId;
    };
    std::sort(children.begin(), children.end(), byTableAndObject);

    // A child record whose holder no longer names it would stay behind unowned. Records of the
    // savegame-only tables were all made by this read, so an old link to one of them names a
    // record that was emptied before, not the one that now has its id.
    std::sort(m_replacedChildren.begin(), m_replacedChildren.end(), byTableAndObject);
    m_replacedChildren.erase(std::unique(m_replacedChildren.begin(), m_replacedChildren.end()),
                             m_replacedChildren.end());
    for (const TObjectLink& child : m_replacedChildren) {
        TTable* table = nullptr;
        if (std::binary_search(children.begin(), children.end(), child, byTableAndObject) ||
            !m_project.GetTable(child.tableId, table) || table->IsSavegameTable()) {
            continue;
        }
        TOrvaneObject record;
        m_project.ResolveLink(child, record, false);
        if (!record.IsNull()) {
            m_project.DeleteObjectTree(record);
        }
    }
    m_replacedChildren.clear();

    for (size_t i = m_parentEntriesAtStart; i < pending.size(); ++i) {
        const TLinkIndexEntry& entry = pending[i];
        TOrvaneObject record;
        m_project.ResolveLink(entry.second, record, false);
        if (record.IsNull()) {
            wxLogWarning("The savegame links record %d of table %d to record %d of table %d "
                         "(field %d) as its child, but the project has no such record.",
                         entry.first.objectId, entry.first.tableId, entry.second.objectId,
                         entry.second.tableId, entry.fieldId);
        }
    }
}

// The libxml2 callbacks.

void OnProjectStartElement(void* context, const unsigned char* localName,
                           const unsigned char* /*prefix*/, const unsigned char* /*uri*/,
                           int /*namespaceCount*/, const unsigned char** /*namespaces*/,
                           int attributeCount, int /*defaultedCount*/,
                           const unsigned char** attributes)
{
    TProjectReaderState* state = StateOf(context);
    if (state == nullptr || localName == nullptr) {
        return;
    }
    state->StartElement(reinterpret_cast<const char*>(localName), attributeCount,
                        reinterpret_cast<const char* const*>(attributes));
}

void OnProjectEndElement(void* context, const unsigned char* localName,
                         const unsigned char* /*prefix*/, const unsigned char* /*uri*/)
{
    TProjectReaderState* state = StateOf(context);
    if (state == nullptr || localName == nullptr) {
        return;
    }
    state->EndElement(reinterpret_cast<const char*>(localName));
}
