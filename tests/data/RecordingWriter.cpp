/*
 * Turns the calls made on a project writer into lines of text that a test can compare. The
 * overrides join a keyword, the id as Name spells it where there is one, and the value's text,
 * then pass the line to Record, which appends it to m_lines. Lists go through DescribeList with
 * the formatter of their item type. Order and nesting of the calls are not checked here, so the
 * lines show the calls just as they came.
 */
#include "RecordingWriter.h"

#include "data/Sprite.h"

namespace {

std::string Name(int32_t id)
{
    return "T" + std::to_string(id);
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// The quotes are added after the escaping, so the delimiters themselves never pass through
// EscapeXMLText.
std::string QuotedForXML(const wxString& text)
{
    return "\"" + Utf8(EscapeXMLText(text)) + "\"";
}

std::string DescribePoint(const TPoint& point)
{
    return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
}

std::string DescribeRect(const TRect& rect)
{
    return "(" + std::to_string(rect.x) + "," + std::to_string(rect.y) + "," +
           std::to_string(rect.width) + "," + std::to_string(rect.height) + ")";
}

const char* KindName(TXMLAttributeValue::TKind kind)
{
    switch (kind) {
    case TXMLAttributeValue::eInteger:
        return "int";
    case TXMLAttributeValue::eString:
        return "string";
    case TXMLAttributeValue::eBool:
        return "bool";
    case TXMLAttributeValue::eFloat:
        return "float";
    case TXMLAttributeValue::ePath:
        return "path";
    }
    // Reached only by a kind outside the five cases, since each of them returns.
    return "unknown";
}

// Calls describe once per item, in list order. The separator goes before every item but the first,
// so an empty list gives "[]" and the integers 1 and 2 give "[1, 2]".
template <typename T, typename Describe>
std::string DescribeList(const std::vector<T>& list, Describe describe)
{
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += describe(list[i]);
    }
    return text + "]";
}

} // namespace

// The last line ends with a newline too; with nothing recorded the result is empty.
std::string TRecordingWriter::Text() const
{
    std::string text;
    for (const std::string& line : m_lines) {
        text += line;
        text += "\n";
    }
    return text;
}

// Expected lines are compared as whole strings, so the order of the parts and their spacing matter
// to the tests. Flags are written as 1 or 0.
std::string TRecordingWriter::DescribeSprite(const TSprite& sprite)
{
    return "{text=" + QuotedForXML(sprite.GetText()) +
           " pause=" + std::to_string(sprite.GetPause()) +
           " path=" + QuotedForXML(sprite.GetPath().GetFullPath()) +
           " mode=" + std::to_string(sprite.GetTransparencyMode()) +
           " key=" + std::to_string(sprite.GetColorKey()) +
           " pos=" + DescribePoint(sprite.GetPosition()) +
           " scale=" + std::to_string(sprite.GetScale()) +
           " mirrored=" + std::to_string(sprite.IsMirrored() ? 1 : 0) +
           " alpha=" + std::to_string(sprite.HasAlpha() ? 1 : 0) +
           " image=" + std::to_string(sprite.GetImageWidth()) + "x" +
           std::to_string(sprite.GetImageHeight()) + "}";
}

bool TRecordingWriter::Finish()
{
    // Recorded before the result is returned, so a writer set to fail still shows the call. Clear
    // drops the lines but keeps the chosen result.
    Record("finish");
    return m_finishResult;
}

void TRecordingWriter::StartElement(int32_t id)
{
    Record("start " + Name(id));
}

void TRecordingWriter::OpenElement(int32_t id)
{
    Record("open " + Name(id));
}

void TRecordingWriter::WriteAttribute(int32_t id, const TXMLAttributeValue& value)
{
    // The kind stands before the text, so an integer and a string with the same text give
    // different lines.
    Record("attr " + Name(id) + " " + KindName(value.GetKind()) + "=" + Utf8(value.ToText()));
}

void TRecordingWriter::CloseStartTag(bool hasChildren)
{
    Record(hasChildren ? "close children=1" : "close children=0");
}

void TRecordingWriter::EndElement(int32_t id)
{
    Record("end " + Name(id));
}

void TRecordingWriter::WriteStringList(int32_t id, const TStringList& list)
{
    Record("stringlist " + Name(id) + " " + DescribeList(list, QuotedForXML));
}

void TRecordingWriter::WriteFloatList(int32_t id, const TFloatList& list)
{
    // Uses the attribute value's own conversion and not std::to_string, so a float in a list reads
    // the same as one in an attribute.
    Record("floatlist " + Name(id) + " " + DescribeList(list, [](float value) {
               return Utf8(TXMLAttributeValue::FromFloat(value).ToText());
           }));
}

void TRecordingWriter::WriteIntList(int32_t id, const TIntList& list)
{
    Record("intlist " + Name(id) + " " +
           DescribeList(list, [](int32_t value) { return std::to_string(value); }));
}

void TRecordingWriter::WritePointList(int32_t id, const TPointList& list)
{
    Record("pointlist " + Name(id) + " " + DescribeList(list, DescribePoint));
}

void TRecordingWriter::WritePathList(int32_t id, const TPathList& list)
{
    // Paths are escaped and quoted here, while WritePathAttribute prints the text of the attribute
    // value without quotes.
    Record("pathlist " + Name(id) + " " + DescribeList(list, [](const wxFileName& path) {
               return QuotedForXML(path.GetFullPath());
           }));
}

void TRecordingWriter::WriteSpriteList(int32_t id, const TSpriteList& list)
{
    Record("spritelist " + Name(id) + " " + DescribeList(list, DescribeSprite));
}

void TRecordingWriter::WriteRectList(int32_t id, const TRectList& list)
{
    Record("rectlist " + Name(id) + " " + DescribeList(list, DescribeRect));
}

void TRecordingWriter::WriteSprite(int32_t id, const TSprite& sprite)
{
    Record("sprite " + Name(id) + " " + DescribeSprite(sprite));
}

void TRecordingWriter::WriteRect(int32_t id, const TRect& rect)
{
    Record("rect " + Name(id) + " " + DescribeRect(rect));
}

void TRecordingWriter::WritePoint(int32_t id, const TPoint& point)
{
    Record("point " + Name(id) + " " + DescribePoint(point));
}

void TRecordingWriter::WritePathAttribute(int32_t id, const wxFileName& path)
{
    Record("pathattr " + Name(id) + "=" + Utf8(TXMLAttributeValue::FromPath(path).ToText()));
}

void TRecordingWriter::WriteName(const wxString& name)
{
    // No id is involved, so the name appears exactly as the caller passed it.
    Record("name " + Utf8(name));
}
