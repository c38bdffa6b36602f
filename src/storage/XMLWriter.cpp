#include "storage/XMLWriter.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

#include "data/Sprite.h"
#include "storage/XMLNames.h"

namespace {

constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr uint32_t kInitialCapacity = 4u * 1024 * 1024;
// Starting room taken from earlier texts stays below this.
constexpr uint64_t kLongestHint = 1024u * 1024 * 1024;
// Sixteen tabs: an indentation copies all of them and keeps as many as its level.
constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
// Texts are escaped in slices of this many characters, so the room asked for stays moderate.
constexpr size_t kTextSlice = 4096;
// The longest integer text (a sign and ten digits) and the longest "%f" text of a float (a sign,
// 39 digits, the point and six decimals), each with the closing quote.
constexpr size_t kIntegerRoom = 12;
constexpr size_t kFloatRoom = 48;

// Structural tag ids of the composite values.
constexpr int32_t kTagPointX = 1;
constexpr int32_t kTagPointY = 2;
constexpr int32_t kTagRectTop = 3;
constexpr int32_t kTagRectLeft = 4;
constexpr int32_t kTagRectBottom = 5;
constexpr int32_t kTagRectRight = 6;
constexpr int32_t kTagPath = 7;
constexpr int32_t kTagSpritePosition = 8;
constexpr int32_t kTagSpriteText = 12;
constexpr int32_t kTagRectItem = 22;
constexpr int32_t kTagPointItem = 24;
constexpr int32_t kTagStringItem = 25;
constexpr int32_t kTagStringValue = 26;
constexpr int32_t kTagIntItem = 27;
constexpr int32_t kTagSpriteItem = 29;
constexpr int32_t kTagSpritePause = 32;
constexpr int32_t kTagFloatItem = 34;
constexpr int32_t kTagTransparencyMode = 50;
constexpr int32_t kTagColorKey = 51;

// The longest text any writer has handed out, which later writers take as their starting room.
std::atomic<uint32_t> g_longestText{0};

// Sum as 32-bit integers compute it, wrapping instead of overflowing, so absurd rectangles are
// written with the values the stored format has always had for them.
int32_t WrappingSum(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The digits of the numbers 0 to 99, two characters each.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (size_t number = 0; number < 100; ++number) {
        pairs[2 * number] = static_cast<char>('0' + number / 10);
        pairs[2 * number + 1] = static_cast<char>('0' + number % 10);
    }
    return pairs;
}();

// The decimal text of the value, as "%d" writes it, at out; returns its end. Integers are the
// most frequent values of every file, so this is std::to_chars with the digits written in pairs.
char* PutDecimal(char* out, int32_t value)
{
    uint32_t rest = static_cast<uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        rest = 0u - rest;
    }
    if (rest < 10) {
        *out = static_cast<char>('0' + rest);
        return out + 1;
    }
    const int digits = rest < 100          ? 2
                       : rest < 1000       ? 3
                       : rest < 10000      ? 4
                       : rest < 100000     ? 5
                       : rest < 1000000    ? 6
                       : rest < 10000000   ? 7
                       : rest < 100000000  ? 8
                       : rest < 1000000000 ? 9
                                           : 10;
    char* const end = out + digits;
    char* place = end;
    while (rest >= 100) {
        place -= 2;
        std::memcpy(place, &kDigitPairs[2 * (rest % 100)], 2);
        rest /= 100;
    }
    if (rest >= 10) {
        std::memcpy(place - 2, &kDigitPairs[2 * rest], 2);
    } else {
        place[-1] = static_cast<char>('0' + rest);
    }
    return end;
}

} // namespace

TXMLWriter::TXMLWriter() : m_names(new TNameEntry[kCachedNameIds])
{
    // An eighth more than the longest text leaves room for the slack that pieces ask for.
    const uint64_t longest = g_longestText.load(std::memory_order_relaxed);
    const uint64_t hinted = std::min<uint64_t>(longest + longest / 8, kLongestHint);
    m_buffer.Reset(static_cast<uint32_t>(std::max<uint64_t>(kInitialCapacity, hinted)));
    PutBytes(kDeclaration.data(), kDeclaration.size());
}

TXMLWriter::~TXMLWriter() = default;

TMemoryBuffer& TXMLWriter::GetTextBuffer()
{
    SyncBuffer();
    if (!m_failed) {
        uint32_t longest = g_longestText.load(std::memory_order_relaxed);
        const uint32_t length = m_buffer.GetLength();
        while (length > longest &&
               !g_longestText.compare_exchange_weak(longest, length, std::memory_order_relaxed)) {
        }
    }
    return m_buffer;
}

void TXMLWriter::SyncBuffer()
{
    if (!m_failed && m_cursor != nullptr) {
        const char* start = reinterpret_cast<const char*>(m_buffer.GetData());
        m_buffer.SetLength(static_cast<uint32_t>(m_cursor - start));
    }
    // Whoever gets the buffer may grow or replace its block; writing resumes from its state.
    m_cursor = nullptr;
    m_limit = nullptr;
}

void TXMLWriter::MakeRoom(size_t n)
{
    if (!m_failed) {
        SyncBuffer();
        // The buffer refuses and logs what would make it pass 4 GiB; the text then stays as it
        // was up to here and the rest is dropped, instead of leaving a gap in the document.
        if (n <= std::numeric_limits<uint32_t>::max() &&
            m_buffer.ReserveMore(static_cast<uint32_t>(n))) {
            char* start = reinterpret_cast<char*>(m_buffer.GetData());
            m_cursor = start + m_buffer.GetLength();
            m_limit = start + m_buffer.GetCapacity();
            return;
        }
        m_failed = true;
    }
    if (m_discard.size() < n) {
        m_discard.resize(n);
    }
    m_cursor = m_discard.data();
    m_limit = m_discard.data() + m_discard.size();
}

void TXMLWriter::PutBytes(const char* bytes, size_t length)
{
    char* out = Room(length);
    if (length > 0) {
        std::memcpy(out, bytes, length);
    }
    m_cursor = out + length;
}

const TXMLWriter::TNameEntry* TXMLWriter::LookUpEntry(int32_t id)
{
    const std::string_view name = GetXMLNameUtf8(id);
    // The end tag is the longest piece: "</", the name and ">\r\n".
    if (name.size() + 5 > kPieceBytes) {
        return nullptr;
    }
    TNameEntry* entry = &m_otherName;
    // Unregistered ids have empty names and are looked up again each time, so a name
    // registered while the writer lives is still found.
    if (id >= 0 && static_cast<size_t>(id) < kCachedNameIds && !name.empty()) {
        entry = &m_names[static_cast<size_t>(id)];
        m_cached[static_cast<size_t>(id)] = true;
    }
    const auto fill = [&name](std::array<char, kPieceBytes>& piece, uint8_t& length,
                              std::string_view before, std::string_view after) {
        piece.fill('\0');
        std::memcpy(piece.data(), before.data(), before.size());
        std::memcpy(piece.data() + before.size(), name.data(), name.size());
        std::memcpy(piece.data() + before.size() + name.size(), after.data(), after.size());
        length = static_cast<uint8_t>(before.size() + name.size() + after.size());
    };
    fill(entry->tagStart, entry->tagStartLength, "<", "");
    fill(entry->attributeStart, entry->attributeStartLength, " ", "=\"");
    fill(entry->endTag, entry->endTagLength, "</", ">\r\n");
    return entry;
}

void TXMLWriter::PutLongName(const char* before, int32_t id, const char* after)
{
    const std::string_view name = GetXMLNameUtf8(id);
    PutBytes(before, std::strlen(before));
    PutBytes(name.data(), name.size());
    PutBytes(after, std::strlen(after));
}

char* TXMLWriter::PutIndentation(char* out) const
{
    // Unbalanced calls can leave the depth outside the prepared levels; the indentation then
    // stops at none or at nine tabs.
    std::memcpy(out, kTabs, kPieceBytes);
    return out + std::clamp(m_depth, 0, kIndentationLevels - 1);
}

void TXMLWriter::StartElement(int32_t id)
{
    PutTagStart(id);
}

void TXMLWriter::OpenElement(int32_t id)
{
    PutTagStart(id);
    PutCloseStartTag(true);
}

void TXMLWriter::WriteAttribute(int32_t id, const TXMLAttributeValue& value)
{
    switch (value.GetKind()) {
    case TXMLAttributeValue::eInteger:
        PutIntAttribute(id, value.GetInt());
        return;
    case TXMLAttributeValue::eString:
        PutTextAttribute(id, value.GetString());
        return;
    case TXMLAttributeValue::ePath:
        PutTextAttribute(id, value.GetPathText());
        return;
    case TXMLAttributeValue::eBool:
        PutBoolAttribute(id, value.GetBool());
        return;
    case TXMLAttributeValue::eFloat:
        PutFloatAttribute(id, value.GetFloat());
        return;
    }
    // A kind outside the enumeration writes the value's own text.
    char* out = PutAttributeStart(id, 0);
    m_cursor = out;
    const std::string text = value.ToText().utf8_string();
    PutBytes(text.data(), text.size());
    PutQuote();
}

void TXMLWriter::WriteIntAttribute(int32_t id, int32_t value)
{
    PutIntAttribute(id, value);
}

void TXMLWriter::WriteBoolAttribute(int32_t id, bool value)
{
    PutBoolAttribute(id, value);
}

void TXMLWriter::WriteFloatAttribute(int32_t id, float value)
{
    PutFloatAttribute(id, value);
}

void TXMLWriter::WriteStringAttribute(int32_t id, const wxString& value)
{
    PutTextAttribute(id, value);
}

void TXMLWriter::WritePathValueAttribute(int32_t id, const wxFileName& value)
{
    PutPathAttribute(id, value);
}

void TXMLWriter::WriteLinkElement(int32_t id, bool child, int32_t objectId, int32_t tableId,
                                  bool any)
{
    PutTagStart(id);
    PutBoolAttribute(kLinkChildAttribute, child);
    PutIntAttribute(kLinkObjectIdAttribute, objectId);
    PutIntAttribute(kLinkTableIdAttribute, tableId);
    PutBoolAttribute(kLinkAnyAttribute, any);
    PutCloseStartTag(false);
}

void TXMLWriter::CloseStartTag(bool hasChildren)
{
    PutCloseStartTag(hasChildren);
}

void TXMLWriter::EndElement(int32_t id)
{
    PutEndTag(id);
}

template <typename TList, typename TPutItem>
void TXMLWriter::PutList(int32_t id, const TList& list, TPutItem putItem)
{
    PutTagStart(id);
    PutCloseStartTag(true);
    for (const auto& item : list) {
        putItem(item);
    }
    PutEndTag(id);
}

void TXMLWriter::WriteStringList(int32_t id, const TStringList& list)
{
    PutList(id, list, [this](const wxString& text) {
        PutTagStart(kTagStringItem);
        PutTextAttribute(kTagStringValue, text);
        PutCloseStartTag(false);
    });
}

void TXMLWriter::WriteFloatList(int32_t id, const TFloatList& list)
{
    PutList(id, list, [this](float number) {
        PutTagStart(kTagFloatItem);
        PutFloatAttribute(kTagFloatItem, number);
        PutCloseStartTag(false);
    });
}

void TXMLWriter::WriteIntList(int32_t id, const TIntList& list)
{
    PutList(id, list, [this](int32_t number) {
        PutTagStart(kTagIntItem);
        PutIntAttribute(kTagIntItem, number);
        PutCloseStartTag(false);
    });
}

void TXMLWriter::WritePointList(int32_t id, const TPointList& list)
{
    PutList(id, list, [this](const TPoint& point) { PutPoint(kTagPointItem, point); });
}

void TXMLWriter::WritePathList(int32_t id, const TPathList& list)
{
    PutList(id, list, [this](const wxFileName& path) {
        PutTagStart(kTagPath);
        PutPathAttribute(kTagPath, path);
        PutCloseStartTag(false);
    });
}

void TXMLWriter::WriteSpriteList(int32_t id, const TSpriteList& list)
{
    // Sprite lists are long (the frames of animations), and the texts of a sprite's path lie in
    // small blocks of their own. Asking for the blocks of the sprites a few places further down
    // while this one is written hides most of the wait for memory: first the array of a path's
    // directories, then, two sprites later, the directories' texts it points to.
    constexpr size_t kArrayDistance = 4;
    constexpr size_t kTextDistance = 2;
    PutTagStart(id);
    PutCloseStartTag(true);
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kArrayDistance < count) {
            const wxArrayString& directories = list[i + kArrayDistance].GetPath().GetDirs();
            if (!directories.empty()) {
                __builtin_prefetch(&directories[0]);
                __builtin_prefetch(&directories[directories.size() - 1]);
            }
        }
        if (i + kTextDistance < count) {
            const TSprite& ahead = list[i + kTextDistance];
            __builtin_prefetch(ahead.GetText().wx_str());
            for (const wxString& directory : ahead.GetPath().GetDirs()) {
                __builtin_prefetch(directory.wx_str());
            }
        }
        PutSprite(kTagSpriteItem, list[i]);
    }
    PutEndTag(id);
}

void TXMLWriter::WriteRectList(int32_t id, const TRectList& list)
{
    PutList(id, list, [this](const TRect& rect) { PutRect(kTagRectItem, rect); });
}

void TXMLWriter::WriteSprite(int32_t id, const TSprite& sprite)
{
    PutSprite(id, sprite);
}

void TXMLWriter::WriteRect(int32_t id, const TRect& rect)
{
    PutRect(id, rect);
}

void TXMLWriter::WritePoint(int32_t id, const TPoint& point)
{
    PutPoint(id, point);
}

void TXMLWriter::WritePathAttribute(int32_t id, const wxFileName& path)
{
    PutPathAttribute(id, path);
}

void TXMLWriter::WriteName(const wxString& name)
{
    char* out = PutIndentation(Room(kPieceBytes + 1));
    *out++ = '<';
    m_cursor = out;
    const std::string utf8 = name.utf8_string();
    PutBytes(utf8.data(), utf8.size());
}

[[gnu::always_inline]] inline void TXMLWriter::PutTagStart(int32_t id)
{
    const TNameEntry* entry = EntryOf(id);
    if (entry == nullptr) [[unlikely]] {
        m_cursor = PutIndentation(Room(kPieceBytes));
        PutLongName("<", id, "");
        return;
    }
    char* out = PutIndentation(Room(2 * kPieceBytes));
    std::memcpy(out, entry->tagStart.data(), kPieceBytes);
    m_cursor = out + entry->tagStartLength;
}

[[gnu::always_inline]] inline char* TXMLWriter::PutAttributeStart(int32_t id, size_t valueRoom)
{
    const TNameEntry* entry = EntryOf(id);
    if (entry == nullptr) [[unlikely]] {
        PutLongName(" ", id, "=\"");
        return Room(valueRoom);
    }
    // The padding of the piece is overwritten by the value.
    char* out = Room(kPieceBytes + valueRoom);
    std::memcpy(out, entry->attributeStart.data(), kPieceBytes);
    return out + entry->attributeStartLength;
}

[[gnu::always_inline]] inline void TXMLWriter::PutIntAttribute(int32_t id, int32_t value)
{
    char* out = PutDecimal(PutAttributeStart(id, kIntegerRoom), value);
    *out++ = '"';
    m_cursor = out;
}

[[gnu::always_inline]] inline void TXMLWriter::PutBoolAttribute(int32_t id, bool value)
{
    char* out = PutAttributeStart(id, 2);
    std::memcpy(out, value ? "T\"" : "F\"", 2);
    m_cursor = out + 2;
}

void TXMLWriter::PutFloatAttribute(int32_t id, float value)
{
    // printf's "%f" promotes the float to double and writes six decimals; to_chars with fixed
    // precision 6 gives the same bytes without looking at the locale.
    char* out = PutAttributeStart(id, kFloatRoom);
    out = std::to_chars(out, out + kFloatRoom, static_cast<double>(value), std::chars_format::fixed,
                        6)
              .ptr;
    *out++ = '"';
    m_cursor = out;
}

void TXMLWriter::PutEscaped(const wxStringCharType* characters, size_t length, unsigned& replaced)
{
    while (length > 0) {
        const size_t slice = std::min(length, kTextSlice);
        char* out = Room(slice * kMaxEscapedCharacterBytes);
        m_cursor = EscapeXMLCharacters(characters, slice, out, replaced);
        characters += slice;
        length -= slice;
    }
}

void TXMLWriter::PutQuote()
{
    char* out = Room(1);
    *out++ = '"';
    m_cursor = out;
}

void TXMLWriter::PutTextAttribute(int32_t id, const wxString& text)
{
    const size_t length = text.length();
    // Short texts are escaped in the room taken for the attribute's start.
    if (length <= kTextSlice) [[likely]] {
        char* out = PutAttributeStart(id, length * kMaxEscapedCharacterBytes + 1);
        unsigned replaced = 0;
        out = EscapeXMLCharacters(text.wx_str(), length, out, replaced);
        *out++ = '"';
        m_cursor = out;
        WarnAboutReplacedXMLCharacters(replaced);
        return;
    }
    m_cursor = PutAttributeStart(id, 0);
    unsigned replaced = 0;
    PutEscaped(text.wx_str(), length, replaced);
    PutQuote();
    WarnAboutReplacedXMLCharacters(replaced);
}

void TXMLWriter::PutPathAttribute(int32_t id, const wxFileName& path)
{
    // The directories' texts lie in blocks of their own; asking for all of them first lets the
    // waits for memory overlap instead of following one another.
    for (const wxString& directory : path.GetDirs()) {
        __builtin_prefetch(directory.wx_str());
    }
    // The text of TXMLAttributeValue::FromPath (path), escaped piece by piece as it is made. The
    // pieces are short and nearly always plain, so they are copied here and only the rest of a
    // piece with a character to escape goes through the escaping.
    m_cursor = PutAttributeStart(id, 0);
    unsigned replaced = 0;
    VisitXMLPathText(path, [this, &replaced](const wxStringCharType* characters, size_t length) {
        if (length > kTextSlice) {
            PutEscaped(characters, length, replaced);
            return;
        }
        char* out = Room(length * kMaxEscapedCharacterBytes);
        size_t i = 0;
        while (i < length && IsPlainXMLCharacter(static_cast<uint32_t>(characters[i]))) {
            out[i] = static_cast<char>(characters[i]);
            ++i;
        }
        m_cursor = i == length ? out + i
                               : EscapeXMLCharacters(characters + i, length - i, out + i, replaced);
    });
    PutQuote();
    WarnAboutReplacedXMLCharacters(replaced);
}

[[gnu::always_inline]] inline void TXMLWriter::PutCloseStartTag(bool hasChildren)
{
    char* out = Room(4);
    if (hasChildren) {
        std::memcpy(out, ">\r\n", 3);
        out += 3;
        if (m_depth < std::numeric_limits<int32_t>::max()) {
            ++m_depth;
        }
    } else {
        std::memcpy(out, "/>\r\n", 4);
        out += 4;
    }
    m_cursor = out;
}

[[gnu::always_inline]] inline void TXMLWriter::PutEndTag(int32_t id)
{
    if (m_depth > std::numeric_limits<int32_t>::min()) {
        --m_depth;
    }
    const TNameEntry* entry = EntryOf(id);
    if (entry == nullptr) [[unlikely]] {
        m_cursor = PutIndentation(Room(kPieceBytes));
        PutLongName("</", id, ">\r\n");
        return;
    }
    char* out = PutIndentation(Room(2 * kPieceBytes));
    std::memcpy(out, entry->endTag.data(), kPieceBytes);
    m_cursor = out + entry->endTagLength;
}

void TXMLWriter::PutPoint(int32_t id, const TPoint& point)
{
    PutTagStart(id);
    PutIntAttribute(kTagPointX, point.x);
    PutIntAttribute(kTagPointY, point.y);
    PutCloseStartTag(false);
}

void TXMLWriter::PutRect(int32_t id, const TRect& rect)
{
    PutTagStart(id);
    PutIntAttribute(kTagRectTop, rect.y);
    PutIntAttribute(kTagRectLeft, rect.x);
    PutIntAttribute(kTagRectBottom, WrappingSum(rect.y, WrappingSum(rect.height, -1)));
    PutIntAttribute(kTagRectRight, WrappingSum(rect.x, WrappingSum(rect.width, -1)));
    PutCloseStartTag(false);
}

void TXMLWriter::PutSprite(int32_t id, const TSprite& sprite)
{
    PutTagStart(id);
    PutTextAttribute(kTagSpriteText, sprite.GetText());
    PutIntAttribute(kTagSpritePause, sprite.GetPause());
    PutPathAttribute(kTagPath, sprite.GetPath());
    PutIntAttribute(kTagTransparencyMode, sprite.GetTransparencyMode());
    // The colour key means nothing in the other modes and is not stored for them.
    if (sprite.GetTransparencyMode() == eTransparencyColorKey) {
        PutIntAttribute(kTagColorKey, sprite.GetColorKey());
    }
    PutCloseStartTag(true);
    PutPoint(kTagSpritePosition, sprite.GetPosition());
    PutEndTag(id);
}
