// The project writer that produces XML text: every element and attribute is named "T" and its
// id, each tag sits on its own line indented by one tab per nesting level, and every line ends
// with CR LF. The text is written straight into a memory buffer that the writer owns and releases
// with itself; what the finished buffer becomes is left to the derived writers (Finish).
// One thread at a time per writer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

#include "storage/MemoryBuffer.h"
#include "storage/ProjectFileWriter.h"

class TXMLWriter : public TProjectFileWriter
{
public:
    // The buffer starts with the XML declaration line and 4 MiB of room, or room for the longest
    // text a writer of this process has handed out so far when that is more, so that repeated
    // saves of a large project or savegame do not grow the buffer and copy their text again.
    TXMLWriter();
    ~TXMLWriter() override;

    bool Finish() override = 0;
    void StartElement(int32_t id) override;
    void OpenElement(int32_t id) override;
    void WriteAttribute(int32_t id, const TXMLAttributeValue& value) override;
    void WriteIntAttribute(int32_t id, int32_t value) override;
    void WriteBoolAttribute(int32_t id, bool value) override;
    void WriteFloatAttribute(int32_t id, float value) override;
    void WriteStringAttribute(int32_t id, const wxString& value) override;
    void WritePathValueAttribute(int32_t id, const wxFileName& value) override;
    void WriteLinkElement(int32_t id, bool child, int32_t objectId, int32_t tableId,
                          bool any) override;
    void CloseStartTag(bool hasChildren) override;
    void EndElement(int32_t id) override;
    void WriteStringList(int32_t id, const TStringList& list) override;
    void WriteFloatList(int32_t id, const TFloatList& list) override;
    void WriteIntList(int32_t id, const TIntList& list) override;
    void WritePointList(int32_t id, const TPointList& list) override;
    void WritePathList(int32_t id, const TPathList& list) override;
    void WriteSpriteList(int32_t id, const TSpriteList& list) override;
    void WriteRectList(int32_t id, const TRectList& list) override;
    // Element id with the text (T12), pause (T32), picture path (T7), transparency mode (T50)
    // and, in colour-key mode only, the colour key (T51); the position follows as child T8.
    void WriteSprite(int32_t id, const TSprite& sprite) override;
    // Element id with top (T3), left (T4), bottom (T5) and right (T6); bottom and right are
    // inclusive, so they are one less than the top plus height and the left plus width.
    void WriteRect(int32_t id, const TRect& rect) override;
    // Element id with x (T1) and y (T2).
    void WritePoint(int32_t id, const TPoint& point) override;
    void WritePathAttribute(int32_t id, const wxFileName& path) override;
    void WriteName(const wxString& name) override;

    // Nesting level: the number of elements opened with children and not yet ended.
    int32_t GetDepth() const { return m_depth; }

protected:
    // The buffer, holding everything written so far. Writing may go on afterwards; it continues
    // at the buffer's end.
    TMemoryBuffer& GetTextBuffer();
    // False once the text could not be held in full (the buffer would have passed 4 GiB or
    // memory ran out): the buffer keeps what came before, and the rest was dropped.
    bool IsComplete() const { return !m_failed; }

private:
    static constexpr int32_t kIndentationLevels = 10;
    // Names whose pieces fit in this many bytes are copied as one block of this size.
    static constexpr size_t kPieceBytes = 16;
    // Ids below this bound keep the markup of their names in the writer; the registry ends at
    // 750.
    static constexpr size_t kCachedNameIds = 1024;

    // The markup made of one id's name: "<name", " name=\"" and "</name>\r\n", each padded to
    // kPieceBytes so that it is copied as one block of that size. Entries are left as they come
    // from memory until their name is looked up: a writer uses a few hundred of the thousand,
    // and a savegame's writer is made anew for every save, so clearing all 64 KiB each time
    // was a cost of its own.
    struct alignas(64) TNameEntry
    {
        std::array<char, kPieceBytes> tagStart;
        std::array<char, kPieceBytes> attributeStart;
        std::array<char, kPieceBytes> endTag;
        uint8_t tagStartLength;
        uint8_t attributeStartLength;
        uint8_t endTagLength;
    };

    // Room for at least n bytes at m_cursor. The text is written at m_cursor and m_cursor is
    // moved past it; the buffer learns its length when it is handed out.
    char* Room(size_t n)
    {
        if (static_cast<size_t>(m_limit - m_cursor) < n) [[unlikely]] {
            MakeRoom(n);
        }
        return m_cursor;
    }
    void MakeRoom(size_t n);
    // Gives the buffer the length written so far and lets go of the place in its block.
    void SyncBuffer();
    void PutBytes(const char* bytes, size_t length);

    // The markup of the id's name; null when the name is too long for the entry's pieces.
    const TNameEntry* EntryOf(int32_t id)
    {
        const auto index = static_cast<size_t>(static_cast<uint32_t>(id));
        if (index < kCachedNameIds && m_cached[index]) [[likely]] {
            return &m_names[index];
        }
        return LookUpEntry(id);
    }
    const TNameEntry* LookUpEntry(int32_t id);
    // Writes the id's name between the two texts, for names too long for an entry.
    void PutLongName(const char* before, int32_t id, const char* after);
    // Copies the indentation of the current level to out and returns its end; out needs room
    // for kPieceBytes.
    char* PutIndentation(char* out) const;

    // The tag and attribute pieces below are forced inline in the source, where all their
    // callers are: each is a few copies, and a call cost about as much as the copies.
    void PutTagStart(int32_t id);
    // Writes the start of an attribute with room for valueRoom bytes after it and returns where
    // the value goes; the caller moves m_cursor past the value.
    char* PutAttributeStart(int32_t id, size_t valueRoom);
    void PutIntAttribute(int32_t id, int32_t value);
    void PutBoolAttribute(int32_t id, bool value);
    void PutFloatAttribute(int32_t id, float value);
    void PutTextAttribute(int32_t id, const wxString& text);
    void PutPathAttribute(int32_t id, const wxFileName& path);
    // Escaped characters of an attribute value, in slices of moderate room; counts the replaced
    // ones.
    void PutEscaped(const wxStringCharType* characters, size_t length, unsigned& replaced);
    void PutQuote();
    void PutCloseStartTag(bool hasChildren);
    void PutEndTag(int32_t id);
    void PutPoint(int32_t id, const TPoint& point);
    void PutRect(int32_t id, const TRect& rect);
    void PutSprite(int32_t id, const TSprite& sprite);
    // A list element with children: the element's start tag, each item as putItem writes it, and
    // the end tag. Defined in the source, the only place that uses it.
    template <typename TList, typename TPutItem>
    void PutList(int32_t id, const TList& list, TPutItem putItem);

    TMemoryBuffer m_buffer;
    // The place in the buffer's block (or, once the text failed, in m_discard) where writing
    // goes on, and the end of the room there. Both are null while the buffer is handed out.
    char* m_cursor = nullptr;
    char* m_limit = nullptr;
    bool m_failed = false;
    // Takes what is written after a failure, so that the operations need not check.
    std::vector<char> m_discard;
    int32_t m_depth = 0;
    // The markup of the names written so far, by id, so a name is looked up once per writer;
    // an entry holds markup only where its flag is set.
    std::unique_ptr<TNameEntry[]> m_names;
    std::array<bool, kCachedNameIds> m_cached{};
    // The markup of an id outside the cached range or not registered, valid until the next
    // lookup.
    TNameEntry m_otherName;
};
