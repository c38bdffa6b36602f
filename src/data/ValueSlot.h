// Typed access to the value slots of a record's value block, and the slot operations by type
// code: create, reset, release, compare, assign, parse attribute text, write. In-slot values
// (bool, int, float, point, rect) are reached through TSlotRef, which copies bytes; referenced
// types are objects the slot owns by pointer, returned by reference. A missing slot is logged and
// answered with a process-wide fallback of its type. Main thread only, fallbacks included.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/Link.h"
#include "data/Sprite.h"
#include "data/ValueTypes.h"

class TProjectFileWriter;

// A value held inside a slot that may start at any byte offset. Every read and write copies the
// bytes, so no misaligned object is ever formed. Assigning one TSlotRef to another copies the
// value, not the address, as a reference would.
template <typename T> class TSlotRef
{
    static_assert(std::is_trivially_copyable_v<T>, "slots hold plain bytes");

public:
    explicit TSlotRef(uint8_t* address) : m_address(address) {}
    TSlotRef(const TSlotRef&) = default;

    T Get() const
    {
        if constexpr (std::is_same_v<T, bool>) {
            // Any non-zero byte reads as true; a bool object must never see another pattern.
            return *m_address != 0;
        } else {
            T value;
            std::memcpy(&value, m_address, sizeof(T));
            return value;
        }
    }
    void Set(const T& value) const
    {
        if constexpr (std::is_same_v<T, bool>) {
            *m_address = value ? 1 : 0;
        } else {
            std::memcpy(m_address, &value, sizeof(T));
        }
    }

    operator T() const { return Get(); }
    const TSlotRef& operator=(const T& value) const
    {
        Set(value);
        return *this;
    }
    const TSlotRef& operator=(const TSlotRef& other) const
    {
        Set(other.Get());
        return *this;
    }

    uint8_t* Address() const { return m_address; }

private:
    uint8_t* m_address;
};

// Typed access. The non-const forms allow writing; a write to a missing slot lands in the
// fallback and is lost at the next missing access. For the referenced types a slot whose
// pointer was never created counts as missing too.
TSlotRef<bool> BoolValue(uint8_t* slot);
bool BoolValue(const uint8_t* slot);
TSlotRef<int32_t> IntValue(uint8_t* slot);
int32_t IntValue(const uint8_t* slot);
wxString& StringValue(uint8_t* slot);
const wxString& StringValue(const uint8_t* slot);
wxFileName& PathValue(uint8_t* slot);
const wxFileName& PathValue(const uint8_t* slot);
TSlotRef<float> FloatValue(uint8_t* slot);
float FloatValue(const uint8_t* slot);
TRectList& RectListValue(uint8_t* slot);
const TRectList& RectListValue(const uint8_t* slot);
TSpriteList& SpriteListValue(uint8_t* slot);
const TSpriteList& SpriteListValue(const uint8_t* slot);
TPointList& PointListValue(uint8_t* slot);
const TPointList& PointListValue(const uint8_t* slot);
TStringList& StringListValue(uint8_t* slot);
const TStringList& StringListValue(const uint8_t* slot);
TIntList& IntListValue(uint8_t* slot);
const TIntList& IntListValue(const uint8_t* slot);
TPathList& PathListValue(uint8_t* slot);
const TPathList& PathListValue(const uint8_t* slot);
TFloatList& FloatListValue(uint8_t* slot);
const TFloatList& FloatListValue(const uint8_t* slot);
TSlotRef<TPoint> PointValue(uint8_t* slot);
TPoint PointValue(const uint8_t* slot);
TSlotRef<TRect> RectValue(uint8_t* slot);
TRect RectValue(const uint8_t* slot);
TSprite& SpriteValue(uint8_t* slot);
const TSprite& SpriteValue(const uint8_t* slot);
TLink& LinkValue(uint8_t* slot);
const TLink& LinkValue(const uint8_t* slot);
// The writable access counts as a change of the list (see g_childOrderRevision).
TLinkList& LinkListValue(uint8_t* slot);
const TLinkList& LinkListValue(const uint8_t* slot);

// Counts what can change the largest sort index among the records of a link list: writable
// access to any link list, a change of any record's sort index, the end of any record's field
// storage. While it stays, a table knows the largest sort index of the list it appended its last
// record to (TTable::CreateObject). Main thread only, as the records are.
inline uint64_t g_childOrderRevision = 0;

// Gives a fresh slot its empty value: false, -1, -1.0, (0, 0), (0, 0, 0, 0), or a newly
// allocated empty string, path, list, reset sprite or null link that the slot then owns. The
// slot's earlier bytes are not looked at, so a slot that owns an object must be released first.
void CreateValue(int32_t type, uint8_t* slot);
// Sets an existing value to its reset value, keeping the owned object: false, -1, -1.0,
// (-1, -1), (-1, -1, -1, -1), empty text, path and lists, TSprite::Reset, the null link.
void ResetValue(int32_t type, uint8_t* slot);
// Frees the object a slot of a referenced type owns and leaves a null pointer behind; in-slot
// types, missing slots and slots never created are left alone.
void ReleaseValue(int32_t type, uint8_t* slot);
// 0 when the slot holds a value equal to *value (an object of the type's own C++ type: bool,
// int32_t, wxString, ...); for strings otherwise the sign of the comparison, for everything else
// -1. Unknown codes and a null value compare as different.
int32_t CompareValues(int32_t type, const uint8_t* slot, const void* value);
// Copies *value into the slot for codes 0 to 15 (lists deeply, a sprite with every member).
// Links (16, 17) are set only through the field storage's link operations, so they and unknown
// codes are left alone.
void AssignValue(int32_t type, uint8_t* slot, const void* value);
// Sets a slot of code 0 to 4 from an XML attribute's UTF-8 text [text, end); other codes come
// as elements and are ignored here.
void ParseValueText(const char* text, const char* end, int32_t type, uint8_t* slot);
// Writes a value of code 0 to 4 as attribute T<fieldId> of the element being written.
void WriteValueAttribute(TProjectFileWriter& writer, int32_t type, int32_t fieldId,
                         const uint8_t* slot);
// Writes a value of code 6 to 17 as element T<fieldId>; other codes write nothing. Always true.
bool WriteListValue(TProjectFileWriter& writer, int32_t type, int32_t fieldId, const uint8_t* slot);
// One empty element with the link's child flag, object id, table id and any flag.
void WriteLink(const TLink& link, TProjectFileWriter& writer, int32_t elementId);
// An element holding every link in order as element T15.
void WriteLinkList(TProjectFileWriter& writer, int32_t elementId, const TLinkList& list);
