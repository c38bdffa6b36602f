// The writer through which the data model stores itself as project or savegame XML. Every element
// and attribute is named by its id (the name is "T" followed by the id). The writer is also the
// file being written, so the field schemas can ask it for the version it writes.
// The concrete XML writers implement it; one writer is used by one thread at a time.
#pragma once

#include "data/ValueTypes.h"
#include "storage/GpfFile.h"
#include "storage/XMLAttributeValue.h"

class TSprite;

// The attributes of the element a link is stored as.
inline constexpr int32_t kLinkChildAttribute = 21;
inline constexpr int32_t kLinkObjectIdAttribute = 13;
inline constexpr int32_t kLinkTableIdAttribute = 19;
inline constexpr int32_t kLinkAnyAttribute = 36;

class TProjectFileWriter : public TGpfFile
{
public:
    ~TProjectFileWriter() override = default;

    // Completes the document (compressing and scrambling it when the flags ask for it).
    virtual bool Finish() = 0;
    // Writes the start of a tag; attributes follow, then CloseStartTag.
    virtual void StartElement(int32_t id) = 0;
    // StartElement, then CloseStartTag(true).
    virtual void OpenElement(int32_t id) = 0;
    virtual void WriteAttribute(int32_t id, const TXMLAttributeValue& value) = 0;
    // Typed forms of WriteAttribute that need no value object: the XML writers write the value
    // straight away; any other writer gets it through WriteAttribute.
    virtual void WriteIntAttribute(int32_t id, int32_t value)
    {
        WriteAttribute(id, TXMLAttributeValue::FromInt(value));
    }
    virtual void WriteBoolAttribute(int32_t id, bool value)
    {
        WriteAttribute(id, TXMLAttributeValue::FromBool(value));
    }
    virtual void WriteFloatAttribute(int32_t id, float value)
    {
        WriteAttribute(id, TXMLAttributeValue::FromFloat(value));
    }
    virtual void WriteStringAttribute(int32_t id, const wxString& value)
    {
        WriteAttribute(id, TXMLAttributeValue::FromString(value));
    }
    // A path field's value (TXMLAttributeValue::FromPath); in XML the same as WritePathAttribute.
    virtual void WritePathValueAttribute(int32_t id, const wxFileName& value)
    {
        WriteAttribute(id, TXMLAttributeValue::FromPath(value));
    }
    // One empty element holding a link: its child flag, object id, table id and any flag, in
    // this order. By default through StartElement, the typed attribute calls and CloseStartTag.
    virtual void WriteLinkElement(int32_t id, bool child, int32_t objectId, int32_t tableId,
                                  bool any)
    {
        StartElement(id);
        WriteBoolAttribute(kLinkChildAttribute, child);
        WriteIntAttribute(kLinkObjectIdAttribute, objectId);
        WriteIntAttribute(kLinkTableIdAttribute, tableId);
        WriteBoolAttribute(kLinkAnyAttribute, any);
        CloseStartTag(false);
    }
    // With children the element stays open until EndElement; without, it is closed at once.
    virtual void CloseStartTag(bool hasChildren) = 0;
    virtual void EndElement(int32_t id) = 0;
    virtual void WriteStringList(int32_t id, const TStringList& list) = 0;
    virtual void WriteFloatList(int32_t id, const TFloatList& list) = 0;
    virtual void WriteIntList(int32_t id, const TIntList& list) = 0;
    virtual void WritePointList(int32_t id, const TPointList& list) = 0;
    virtual void WritePathList(int32_t id, const TPathList& list) = 0;
    virtual void WriteSpriteList(int32_t id, const TSpriteList& list) = 0;
    virtual void WriteRectList(int32_t id, const TRectList& list) = 0;
    virtual void WriteSprite(int32_t id, const TSprite& sprite) = 0;
    virtual void WriteRect(int32_t id, const TRect& rect) = 0;
    virtual void WritePoint(int32_t id, const TPoint& point) = 0;
    virtual void WritePathAttribute(int32_t id, const wxFileName& path) = 0;
    // Starts a tag with the given name at the current indentation.
    virtual void WriteName(const wxString& name) = 0;
};
