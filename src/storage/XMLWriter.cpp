#include "storage/XMLWriter.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "data/Sprite.h"
#include "storage/XMLNames.h"

namespace {

constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr uint32_t kInitialCapacity = 4u * 1024 * 1024;
// Ids below this bound keep their UTF-8 names in the writer; the registry ends at 750.
constexpr int32_t kCachedNameIds = 1024;
// Pending text is appended to the buffer in pieces of about this size.
constexpr size_t kPendingLimit = 64 * 1024;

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

// Sum as 32-bit integers compute it, wrapping instead of overflowing, so absurd rectangles are
// written with the values the stored format has always had for them.
int32_t WrappingSum(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Characters that stand for themselves in an attribute value: printable ASCII except the five
// that XML escapes. Anything else goes through AppendEscapedXMLText.
bool IsPlainAttributeCharacter(wxUniChar::value_type c)
{
    return c >= 0x20 && c <= 0x7E && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

} // namespace

TXMLWriter::TXMLWriter()
{
    m_buffer.Reset(kInitialCapacity);
    for (int32_t level = 0; level < kIndentationLevels; ++level) {
        m_indentation[static_cast<size_t>(level)].assign(static_cast<size_t>(level), '\t');
    }
    m_pending.assign(kDeclaration);
    AppendPending();
}

void TXMLWriter::StartElement(int32_t id)
{
    PutTagStart(id);
    AppendPendingWhenLarge();
}

void TXMLWriter::OpenElement(int32_t id)
{
    PutTagStart(id);
    PutCloseStartTag(true);
    AppendPendingWhenLarge();
}

void TXMLWriter::WriteAttribute(int32_t id, const TXMLAttributeValue& value)
{
    PutAttribute(id, value);
    AppendPendingWhenLarge();
}

void TXMLWriter::CloseStartTag(bool hasChildren)
{
    PutCloseStartTag(hasChildren);
    AppendPendingWhenLarge();
}

void TXMLWriter::EndElement(int32_t id)
{
    PutEndTag(id);
    AppendPendingWhenLarge();
}

template <typename TList, typename TPutItem>
void TXMLWriter::PutList(int32_t id, const TList& list, TPutItem putItem)
{
    PutTagStart(id);
    PutCloseStartTag(true);
    for (const auto& item : list) {
        putItem(item);
        AppendPendingWhenLarge();
    }
    PutEndTag(id);
    AppendPendingWhenLarge();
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
        PutAttribute(kTagFloatItem, TXMLAttributeValue::FromFloat(number));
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
    PutList(id, list, [this](const TSprite& sprite) { PutSprite(kTagSpriteItem, sprite); });
}

void TXMLWriter::WriteRectList(int32_t id, const TRectList& list)
{
    PutList(id, list, [this](const TRect& rect) { PutRect(kTagRectItem, rect); });
}

void TXMLWriter::WriteSprite(int32_t id, const TSprite& sprite)
{
    PutSprite(id, sprite);
    AppendPendingWhenLarge();
}

void TXMLWriter::WriteRect(int32_t id, const TRect& rect)
{
    PutRect(id, rect);
    AppendPendingWhenLarge();
}

void TXMLWriter::WritePoint(int32_t id, const TPoint& point)
{
    PutPoint(id, point);
    AppendPendingWhenLarge();
}

void TXMLWriter::WritePathAttribute(int32_t id, const wxFileName& path)
{
    PutPathAttribute(id, path);
    AppendPendingWhenLarge();
}

void TXMLWriter::WriteName(const wxString& name)
{
    m_pending += Indentation();
    m_pending += '<';
    m_pending += name.utf8_string();
    AppendPendingWhenLarge();
}

void TXMLWriter::AppendPending()
{
    // The pending text stays far below 4 GiB (a piece of about 64 KiB, or one long text); the
    // buffer refuses and logs what would make it pass that size.
    m_buffer.Append(m_pending.data(), static_cast<uint32_t>(m_pending.size()));
    m_pending.clear();
}

void TXMLWriter::AppendPendingWhenLarge()
{
    if (m_pending.size() >= kPendingLimit) {
        AppendPending();
    }
}

const std::string& TXMLWriter::Indentation() const
{
    // Unbalanced calls can leave the depth outside the prepared levels; the indentation then
    // stops at none or at nine tabs.
    const int32_t level = std::clamp(m_depth, 0, kIndentationLevels - 1);
    return m_indentation[static_cast<size_t>(level)];
}

const std::string& TXMLWriter::NameOf(int32_t id)
{
    if (id < 0 || id >= kCachedNameIds) {
        m_otherName = GetXMLName(id).utf8_string();
        return m_otherName;
    }
    const size_t index = static_cast<size_t>(id);
    if (index >= m_nameCache.size()) {
        m_nameCache.resize(index + 1);
    }
    std::string& name = m_nameCache[index];
    // Unregistered ids have empty names and are looked up again each time, so a name
    // registered while the writer lives is still found.
    if (name.empty()) {
        name = GetXMLName(id).utf8_string();
    }
    return name;
}

void TXMLWriter::PutTagStart(int32_t id)
{
    m_pending += Indentation();
    m_pending += '<';
    m_pending += NameOf(id);
}

void TXMLWriter::PutAttributeStart(int32_t id)
{
    if (id < 0 || id >= kCachedNameIds) {
        m_pending += ' ';
        m_pending += NameOf(id);
        m_pending += "=\"";
        return;
    }
    const size_t index = static_cast<size_t>(id);
    if (index >= m_attributeStartCache.size()) {
        m_attributeStartCache.resize(index + 1);
    }
    std::string& start = m_attributeStartCache[index];
    if (start.empty()) {
        const std::string& name = NameOf(id);
        // As for the names, an unregistered id is looked up again each time.
        if (name.empty()) {
            m_pending += " =\"";
            return;
        }
        start = " " + name + "=\"";
    }
    m_pending += start;
}

void TXMLWriter::PutIntAttribute(int32_t id, int32_t value)
{
    PutAttributeStart(id);
    // The digits and the closing quote go straight into the pending text: at most a sign, ten
    // digits and the quote.
    constexpr size_t kLongestValue = 12;
    const size_t valueStart = m_pending.size();
    m_pending.resize(valueStart + kLongestValue);
    char* const first = m_pending.data() + valueStart;
    char* last = std::to_chars(first, first + kLongestValue, value).ptr;
    *last++ = '"';
    m_pending.resize(static_cast<size_t>(last - m_pending.data()));
}

void TXMLWriter::PutTextAttribute(int32_t id, const wxString& text)
{
    PutAttributeStart(id);
    // Most texts are plain ASCII and are copied as they are; any other character sends the
    // whole text through AppendEscapedXMLText, which decides what XML may hold.
    const wxStringCharType* characters = text.wx_str();
    const size_t length = text.length();
    const size_t valueStart = m_pending.size();
    m_pending.resize(valueStart + length);
    char* out = m_pending.data() + valueStart;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<wxUniChar::value_type>(characters[i]);
        if (!IsPlainAttributeCharacter(c)) {
            m_pending.resize(valueStart);
            AppendEscapedXMLText(text, m_pending);
            m_pending += '"';
            return;
        }
        out[i] = static_cast<char>(c);
    }
    m_pending += '"';
}

void TXMLWriter::PutPathAttribute(int32_t id, const wxFileName& path)
{
    // The text of TXMLAttributeValue::FromPath (path), without copying the file name.
    GetXMLPathText(path, m_pathText);
    PutTextAttribute(id, m_pathText);
}

void TXMLWriter::PutAttribute(int32_t id, const TXMLAttributeValue& value)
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
        PutAttributeStart(id);
        m_pending += value.GetBool() ? "T\"" : "F\"";
        return;
    case TXMLAttributeValue::eFloat:
        break;
    }
    PutAttributeStart(id);
    m_pending += value.ToText().utf8_string();
    m_pending += '"';
}

void TXMLWriter::PutCloseStartTag(bool hasChildren)
{
    if (hasChildren) {
        m_pending += ">\r\n";
        if (m_depth < std::numeric_limits<int32_t>::max()) {
            ++m_depth;
        }
    } else {
        m_pending += "/>\r\n";
    }
}

void TXMLWriter::PutEndTag(int32_t id)
{
    if (m_depth > std::numeric_limits<int32_t>::min()) {
        --m_depth;
    }
    m_pending += Indentation();
    m_pending += "</";
    m_pending += NameOf(id);
    m_pending += ">\r\n";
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
