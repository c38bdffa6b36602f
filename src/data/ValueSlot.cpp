/*
 * Gives typed access to the value slots of a record, which are raw bytes inside a value block.
 * Bool, int, float, point and rect lie in the slot itself; the other types keep there a pointer to
 * a heap object that the slot owns. CreateValue has to run before an owned value can be stored and
 * ReleaseValue before the block goes away; in between, values are reset, compared, assigned,
 * parsed and written by switches on the type code. An accessor that finds no value logs a message
 * and works on a shared fallback object.
 */
#include "data/ValueSlot.h"

#include <wx/log.h>

#include "storage/ProjectFileWriter.h"
#include "storage/XMLAttributeValue.h"

namespace {

// Element and attribute ids of the link form.
constexpr int32_t kLinkListItemId = 15;

// The fallbacks, one per type, made on first use and destroyed at exit. Each access that finds
// its slot missing resets its fallback first.
template <typename T> T& Fallback()
{
    // One object per type serves every missing slot, so a later access wipes what was stored
    // through an earlier reference. T() gives 0 for an int, not the -1 that CreateValue stores.
    static T fallback;
    fallback = T();
    return fallback;
}

template <typename T> uint8_t* FallbackAddress()
{
    return reinterpret_cast<uint8_t*>(&Fallback<T>());
}

// The object a referenced-type slot owns; null for a missing slot or one never created.
template <typename T> T* OwnedObject(const uint8_t* slot)
{
    if (slot == nullptr) {
        return nullptr;
    }
    T* object = nullptr;
    // Copied as bytes because the type group adds up value sizes without padding, so a slot may
    // start at an address that is not aligned for a pointer.
    std::memcpy(&object, slot, sizeof(object));
    return object;
}

template <typename T> void StoreOwnedObject(uint8_t* slot, T* object)
{
    std::memcpy(slot, &object, sizeof(object));
}

// The wording of the message for a missing slot, by C++ type.
template <typename T> void LogMissing()
{
    if constexpr (std::is_same_v<T, bool>) {
        wxLogMessage("value for bool is NULL");
    } else if constexpr (std::is_same_v<T, int32_t>) {
        wxLogMessage("value for int is NULL");
    } else if constexpr (std::is_same_v<T, wxString>) {
        wxLogMessage("value for string is NULL");
    } else if constexpr (std::is_same_v<T, wxFileName>) {
        wxLogMessage("value for path is NULL");
    } else if constexpr (std::is_same_v<T, float>) {
        wxLogMessage("value for float is NULL");
    } else if constexpr (std::is_same_v<T, TPoint>) {
        wxLogMessage("value for point is NULL");
    } else if constexpr (std::is_same_v<T, TRect>) {
        wxLogMessage("value for rect is NULL");
    } else if constexpr (std::is_same_v<T, TSprite>) {
        wxLogMessage("value for sprite is NULL");
    } else if constexpr (std::is_same_v<T, TLink>) {
        wxLogMessage("value for TLink is NULL");
    } else {
        wxLogMessage("value for list is NULL");
    }
}

// With a missing slot the returned reference points at the fallback, so a write goes through but
// is lost at the next missing access of that type.
template <typename T> TSlotRef<T> InSlot(uint8_t* slot)
{
    if (slot == nullptr) {
        LogMissing<T>();
        return TSlotRef<T>(FallbackAddress<T>());
    }
    return TSlotRef<T>(slot);
}

// Reads by value, so the result does not change with the slot or the fallback afterwards.
template <typename T> T InSlotRead(const uint8_t* slot)
{
    if (slot == nullptr) {
        LogMissing<T>();
        return Fallback<T>();
    }
    return TSlotRef<T>(const_cast<uint8_t*>(slot)).Get();
}

// A const slot still gives a mutable object, since only the pointer bytes are const; the const
// overloads of the public accessors add the const again. The reference holds until ReleaseValue
// deletes the object. A null slot and a slot with a null pointer both lead to the fallback.
template <typename T> T& Referenced(const uint8_t* slot)
{
    T* object = OwnedObject<T>(slot);
    if (object == nullptr) {
        LogMissing<T>();
        return Fallback<T>();
    }
    return *object;
}

// Allocates the owned object of a fresh slot; a missing slot is logged and gets nothing.
template <typename T> void CreateOwned(uint8_t* slot)
{
    if (slot == nullptr) {
        LogMissing<T>();
        return;
    }
    // The old content of the slot is not read, so raw memory will do, but an object the slot
    // already owned would be leaked.
    StoreOwnedObject(slot, new T());
}

template <typename T> void ReleaseOwned(uint8_t* slot)
{
    T* object = OwnedObject<T>(slot);
    if (object != nullptr) {
        delete object;
        // With the pointer nulled, a second release does nothing and a later access gets the
        // fallback instead of a deleted object.
        StoreOwnedObject<T>(slot, nullptr);
    }
}

// Serves the lists whose elements compare with ==: rects, points, strings, ints and floats. The
// sprite, path and link overloads below are not templates, so they win for their own list types.
template <typename T> bool ListsEqual(const std::vector<T>& a, const std::vector<T>& b)
{
    return a == b;
}

bool ListsEqual(const TSpriteList& a, const TSpriteList& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].Equals(b[i])) {
            return false;
        }
    }
    return true;
}

// SameAs normalizes both names before it compares, so two spellings of one path can count as
// equal.
bool ListsEqual(const TPathList& a, const TPathList& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].SameAs(b[i], wxPATH_NATIVE)) {
            return false;
        }
    }
    return true;
}

// Link lists are equal when they hold equal links (with the any rule of TLink::Equals) in the
// same order. A looser "each link has some equal link" test would call [A, A] and [A, B] equal.
bool ListsEqual(const TLinkList& a, const TLinkList& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].Equals(b[i])) {
            return false;
        }
    }
    return true;
}

// These types are compared without an order: int 5 against 3 and 3 against 5 both give -1.
int32_t Difference(bool equal)
{
    return equal ? 0 : -1;
}

// The cast is unchecked: value must point at the C++ type that belongs to the type code, for
// instance a TIntList for eValueIntList.
template <typename T> const T& As(const void* value)
{
    return *static_cast<const T*>(value);
}

} // namespace

// The constness of the slot pointer picks the overload: a writable slot gives a TSlotRef, so that
// BoolValue(slot) = false writes into the block, and a const slot gives a copy. The int, float,
// point and rect accessors follow the same pattern.
TSlotRef<bool> BoolValue(uint8_t* slot)
{
    return InSlot<bool>(slot);
}

bool BoolValue(const uint8_t* slot)
{
    return InSlotRead<bool>(slot);
}

TSlotRef<int32_t> IntValue(uint8_t* slot)
{
    return InSlot<int32_t>(slot);
}

int32_t IntValue(const uint8_t* slot)
{
    return InSlotRead<int32_t>(slot);
}

// Owned types give a reference to the object itself, so changes need no write back to the slot.
// Without an earlier CreateValue they land in the fallback.
wxString& StringValue(uint8_t* slot)
{
    return Referenced<wxString>(slot);
}

const wxString& StringValue(const uint8_t* slot)
{
    return Referenced<wxString>(slot);
}

wxFileName& PathValue(uint8_t* slot)
{
    return Referenced<wxFileName>(slot);
}

const wxFileName& PathValue(const uint8_t* slot)
{
    return Referenced<wxFileName>(slot);
}

TSlotRef<float> FloatValue(uint8_t* slot)
{
    return InSlot<float>(slot);
}

float FloatValue(const uint8_t* slot)
{
    return InSlotRead<float>(slot);
}

TRectList& RectListValue(uint8_t* slot)
{
    return Referenced<TRectList>(slot);
}

const TRectList& RectListValue(const uint8_t* slot)
{
    return Referenced<TRectList>(slot);
}

TSpriteList& SpriteListValue(uint8_t* slot)
{
    return Referenced<TSpriteList>(slot);
}

const TSpriteList& SpriteListValue(const uint8_t* slot)
{
    return Referenced<TSpriteList>(slot);
}

TPointList& PointListValue(uint8_t* slot)
{
    return Referenced<TPointList>(slot);
}

const TPointList& PointListValue(const uint8_t* slot)
{
    return Referenced<TPointList>(slot);
}

TStringList& StringListValue(uint8_t* slot)
{
    return Referenced<TStringList>(slot);
}

const TStringList& StringListValue(const uint8_t* slot)
{
    return Referenced<TStringList>(slot);
}

TIntList& IntListValue(uint8_t* slot)
{
    return Referenced<TIntList>(slot);
}

const TIntList& IntListValue(const uint8_t* slot)
{
    return Referenced<TIntList>(slot);
}

TPathList& PathListValue(uint8_t* slot)
{
    return Referenced<TPathList>(slot);
}

const TPathList& PathListValue(const uint8_t* slot)
{
    return Referenced<TPathList>(slot);
}

TFloatList& FloatListValue(uint8_t* slot)
{
    return Referenced<TFloatList>(slot);
}

const TFloatList& FloatListValue(const uint8_t* slot)
{
    return Referenced<TFloatList>(slot);
}

TSlotRef<TPoint> PointValue(uint8_t* slot)
{
    return InSlot<TPoint>(slot);
}

TPoint PointValue(const uint8_t* slot)
{
    return InSlotRead<TPoint>(slot);
}

TSlotRef<TRect> RectValue(uint8_t* slot)
{
    return InSlot<TRect>(slot);
}

TRect RectValue(const uint8_t* slot)
{
    return InSlotRead<TRect>(slot);
}

TSprite& SpriteValue(uint8_t* slot)
{
    return Referenced<TSprite>(slot);
}

const TSprite& SpriteValue(const uint8_t* slot)
{
    return Referenced<TSprite>(slot);
}

// Changes made through this reference bypass the project's link index; the record's link setters
// keep both in step.
TLink& LinkValue(uint8_t* slot)
{
    return Referenced<TLink>(slot);
}

const TLink& LinkValue(const uint8_t* slot)
{
    return Referenced<TLink>(slot);
}

// Handing out a writable list counts as a change, whether or not the caller then makes one. The
// count goes up before the edit, so later edits through a kept reference do not raise it again.
// The const overload leaves it alone.
TLinkList& LinkListValue(uint8_t* slot)
{
    ++g_childOrderRevision;
    return Referenced<TLinkList>(slot);
}

const TLinkList& LinkListValue(const uint8_t* slot)
{
    return Referenced<TLinkList>(slot);
}

// Gives a fresh slot its first value. The bytes are overwritten unseen, so a slot in use needs
// ReleaseValue first. An unknown type code leaves the slot untouched.
void CreateValue(int32_t type, uint8_t* slot)
{
    switch (type) {
    case eValueBool:
        BoolValue(slot) = false;
        break;
    case eValueInt:
        IntValue(slot) = -1;
        break;
    case eValueString:
        CreateOwned<wxString>(slot);
        break;
    case eValuePath:
        CreateOwned<wxFileName>(slot);
        break;
    case eValueFloat:
        FloatValue(slot) = -1.0f;
        break;
    case eValueRectList:
        CreateOwned<TRectList>(slot);
        break;
    case eValueSpriteList:
        CreateOwned<TSpriteList>(slot);
        break;
    case eValuePointList:
        CreateOwned<TPointList>(slot);
        break;
    case eValueStringList:
        CreateOwned<TStringList>(slot);
        break;
    case eValueIntList:
        CreateOwned<TIntList>(slot);
        break;
    case eValuePathList:
        CreateOwned<TPathList>(slot);
        break;
    case eValueFloatList:
        CreateOwned<TFloatList>(slot);
        break;
    case eValuePoint:
        // A new point starts at 0, 0 while ResetValue puts it at -1, -1. The same holds for rects,
        // so a created slot and a reset one do not compare equal.
        PointValue(slot) = TPoint{0, 0};
        break;
    case eValueRect:
        RectValue(slot) = TRect{0, 0, 0, 0};
        break;
    case eValueSprite:
        CreateOwned<TSprite>(slot);
        break;
    case eValueLink:
        CreateOwned<TLink>(slot);
        break;
    case eValueLinkList:
        CreateOwned<TLinkList>(slot);
        break;
    default:
        break;
    }
}

// Empties a value that already exists. Owned objects are cleared in place and not replaced, so
// references to them stay valid and the slot still needs ReleaseValue later.
void ResetValue(int32_t type, uint8_t* slot)
{
    switch (type) {
    case eValueBool:
        BoolValue(slot) = false;
        break;
    case eValueInt:
        IntValue(slot) = -1;
        break;
    case eValueString:
        StringValue(slot).clear();
        break;
    case eValuePath:
        PathValue(slot).Clear();
        break;
    case eValueFloat:
        FloatValue(slot) = -1.0f;
        break;
    case eValueRectList:
        RectListValue(slot).clear();
        break;
    case eValueSpriteList:
        SpriteListValue(slot).clear();
        break;
    case eValuePointList:
        PointListValue(slot).clear();
        break;
    case eValueStringList:
        StringListValue(slot).clear();
        break;
    case eValueIntList:
        IntListValue(slot).clear();
        break;
    case eValuePathList:
        PathListValue(slot).clear();
        break;
    case eValueFloatList:
        FloatListValue(slot).clear();
        break;
    case eValuePoint:
        PointValue(slot) = TPoint{-1, -1};
        break;
    case eValueRect:
        RectValue(slot) = TRect{-1, -1, -1, -1};
        break;
    case eValueSprite:
        SpriteValue(slot).Reset();
        break;
    case eValueLink:
        // The project's link index is the field storage's business, not touched here.
        LinkValue(slot).Clear();
        break;
    case eValueLinkList:
        // The writable accessor raises g_childOrderRevision here, even when the list was already
        // empty.
        LinkListValue(slot).clear();
        break;
    default:
        break;
    }
}

// Bool, int, float, point and rect own nothing and fall to the default, so this can be called for
// a slot of any type. A null slot is passed over without a message.
void ReleaseValue(int32_t type, uint8_t* slot)
{
    switch (type) {
    case eValueString:
        ReleaseOwned<wxString>(slot);
        break;
    case eValuePath:
        ReleaseOwned<wxFileName>(slot);
        break;
    case eValueRectList:
        ReleaseOwned<TRectList>(slot);
        break;
    case eValueSpriteList:
        ReleaseOwned<TSpriteList>(slot);
        break;
    case eValuePointList:
        ReleaseOwned<TPointList>(slot);
        break;
    case eValueStringList:
        ReleaseOwned<TStringList>(slot);
        break;
    case eValueIntList:
        ReleaseOwned<TIntList>(slot);
        break;
    case eValuePathList:
        ReleaseOwned<TPathList>(slot);
        break;
    case eValueFloatList:
        ReleaseOwned<TFloatList>(slot);
        break;
    case eValueSprite:
        ReleaseOwned<TSprite>(slot);
        break;
    case eValueLink:
        ReleaseOwned<TLink>(slot);
        break;
    case eValueLinkList:
        ReleaseOwned<TLinkList>(slot);
        break;
    default:
        break;
    }
}

// Returns 0 for equal and -1 for different, for a null value and for an unknown type; only strings
// can also give 1. A missing slot is compared as its fallback, so a missing int equals 0 and
// differs from -1.
int32_t CompareValues(int32_t type, const uint8_t* slot, const void* value)
{
    if (value == nullptr) {
        return -1;
    }
    switch (type) {
    case eValueBool:
        return Difference(BoolValue(slot) == As<bool>(value));
    case eValueInt:
        return Difference(IntValue(slot) == As<int32_t>(value));
    case eValueString: {
        // Cmp is case-sensitive and promises only the sign of its result, which is folded to -1, 0
        // or 1.
        const int comparison = StringValue(slot).Cmp(As<wxString>(value));
        return comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
    }
    case eValuePath:
        return Difference(PathValue(slot).SameAs(As<wxFileName>(value), wxPATH_NATIVE));
    case eValueFloat:
        // There is no tolerance, and a NaN differs even from itself.
        return Difference(FloatValue(slot) == As<float>(value));
    case eValueRectList:
        return Difference(ListsEqual(RectListValue(slot), As<TRectList>(value)));
    case eValueSpriteList:
        return Difference(ListsEqual(SpriteListValue(slot), As<TSpriteList>(value)));
    case eValuePointList:
        return Difference(ListsEqual(PointListValue(slot), As<TPointList>(value)));
    case eValueStringList:
        return Difference(ListsEqual(StringListValue(slot), As<TStringList>(value)));
    case eValueIntList:
        return Difference(ListsEqual(IntListValue(slot), As<TIntList>(value)));
    case eValuePathList:
        return Difference(ListsEqual(PathListValue(slot), As<TPathList>(value)));
    case eValueFloatList:
        return Difference(ListsEqual(FloatListValue(slot), As<TFloatList>(value)));
    case eValuePoint:
        return Difference(PointValue(slot) == As<TPoint>(value));
    case eValueRect:
        return Difference(RectValue(slot) == As<TRect>(value));
    case eValueSprite:
        return Difference(SpriteValue(slot).Equals(As<TSprite>(value)));
    case eValueLink:
        return Difference(LinkValue(slot).Equals(As<TLink>(value)));
    case eValueLinkList:
        // The slot is const here, so the comparison does not raise g_childOrderRevision.
        return Difference(ListsEqual(LinkListValue(slot), As<TLinkList>(value)));
    default:
        return -1;
    }
}

// Copies value into the slot. Owned types are assigned into the existing object, so CreateValue
// must have run before, or the copy ends in the fallback. A null value or an unknown type changes
// nothing.
void AssignValue(int32_t type, uint8_t* slot, const void* value)
{
    if (value == nullptr) {
        return;
    }
    switch (type) {
    case eValueBool:
        BoolValue(slot) = As<bool>(value);
        break;
    case eValueInt:
        IntValue(slot) = As<int32_t>(value);
        break;
    case eValueString:
        StringValue(slot) = As<wxString>(value);
        break;
    case eValuePath:
        PathValue(slot) = As<wxFileName>(value);
        break;
    case eValueFloat:
        FloatValue(slot) = As<float>(value);
        break;
    case eValueRectList:
        RectListValue(slot) = As<TRectList>(value);
        break;
    case eValueSpriteList:
        SpriteListValue(slot) = As<TSpriteList>(value);
        break;
    case eValuePointList:
        PointListValue(slot) = As<TPointList>(value);
        break;
    case eValueStringList:
        StringListValue(slot) = As<TStringList>(value);
        break;
    case eValueIntList:
        IntListValue(slot) = As<TIntList>(value);
        break;
    case eValuePathList:
        PathListValue(slot) = As<TPathList>(value);
        break;
    case eValueFloatList:
        FloatListValue(slot) = As<TFloatList>(value);
        break;
    case eValuePoint:
        PointValue(slot) = As<TPoint>(value);
        break;
    case eValueRect:
        RectValue(slot) = As<TRect>(value);
        break;
    case eValueSprite:
        SpriteValue(slot) = As<TSprite>(value);
        break;
    default:
        // Links are set only through the field storage, which keeps the link index.
        break;
    }
}

// Parses the characters from text up to end into a slot that CreateValue has prepared. Only the
// five types stored as attributes, bool to float, are handled; for the others the slot stays as it
// is.
void ParseValueText(const char* text, const char* end, int32_t type, uint8_t* slot)
{
    switch (type) {
    case eValueBool:
        BoolValue(slot) = ParseXMLBool(text, end);
        break;
    case eValueInt:
        IntValue(slot) = ParseXMLInt(text, end);
        break;
    case eValueString:
        ParseXMLText(text, end, StringValue(slot));
        break;
    case eValuePath:
        ParseXMLPath(text, end, PathValue(slot));
        break;
    case eValueFloat:
        FloatValue(slot) = ParseXMLFloat(text, end);
        break;
    default:
        break;
    }
}

// Counterpart of ParseValueText for the same five types; for any other type no attribute is
// written.
void WriteValueAttribute(TProjectFileWriter& writer, int32_t type, int32_t fieldId,
                         const uint8_t* slot)
{
    switch (type) {
    case eValueBool:
        writer.WriteBoolAttribute(fieldId, BoolValue(slot));
        break;
    case eValueInt:
        writer.WriteIntAttribute(fieldId, IntValue(slot));
        break;
    case eValueString:
        writer.WriteStringAttribute(fieldId, StringValue(slot));
        break;
    case eValuePath:
        writer.WritePathValueAttribute(fieldId, PathValue(slot));
        break;
    case eValueFloat:
        writer.WriteFloatAttribute(fieldId, FloatValue(slot));
        break;
    default:
        break;
    }
}

// Covers the types stored as child elements, which besides the lists include single points, rects,
// sprites and links. The result is true even for a type that writes nothing, so it does not tell
// whether an element was written.
bool WriteListValue(TProjectFileWriter& writer, int32_t type, int32_t fieldId, const uint8_t* slot)
{
    switch (type) {
    case eValueRectList:
        writer.WriteRectList(fieldId, RectListValue(slot));
        break;
    case eValueSpriteList:
        writer.WriteSpriteList(fieldId, SpriteListValue(slot));
        break;
    case eValuePointList:
        writer.WritePointList(fieldId, PointListValue(slot));
        break;
    case eValueStringList:
        writer.WriteStringList(fieldId, StringListValue(slot));
        break;
    case eValueIntList:
        writer.WriteIntList(fieldId, IntListValue(slot));
        break;
    case eValuePathList:
        writer.WritePathList(fieldId, PathListValue(slot));
        break;
    case eValueFloatList:
        writer.WriteFloatList(fieldId, FloatListValue(slot));
        break;
    case eValuePoint:
        writer.WritePoint(fieldId, PointValue(slot));
        break;
    case eValueRect:
        writer.WriteRect(fieldId, RectValue(slot));
        break;
    case eValueSprite:
        writer.WriteSprite(fieldId, SpriteValue(slot));
        break;
    case eValueLink:
        WriteLink(LinkValue(slot), writer, fieldId);
        break;
    case eValueLinkList:
        WriteLinkList(writer, fieldId, LinkListValue(slot));
        break;
    default:
        break;
    }
    return true;
}

// Hands the link to the writer in parts: flag bit 0 marks a child link, flag bit 1 an any link,
// and the object and table ids name the target. Whether the target exists is not checked.
void WriteLink(const TLink& link, TProjectFileWriter& writer, int32_t elementId)
{
    writer.WriteLinkElement(elementId, link.HasFlagBit0(), link.GetObjectId(), link.GetTableId(),
                            link.HasFlagBit1());
}

// Each link becomes one item element, in list order. An empty list still opens and closes its own
// element.
void WriteLinkList(TProjectFileWriter& writer, int32_t elementId, const TLinkList& list)
{
    writer.OpenElement(elementId);
    for (const TLink& link : list) {
        WriteLink(link, writer, kLinkListItemId);
    }
    writer.EndElement(elementId);
}
