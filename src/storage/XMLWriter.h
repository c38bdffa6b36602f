// The project writer that produces XML text: every element and attribute is named "T" and its
// id, each tag sits on its own line indented by one tab per nesting level, and every line ends
// with CR LF. The text is collected in a memory buffer that the writer owns and releases with
// itself; what the finished buffer becomes is left to the derived writers (Finish).
// One thread at a time per writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include <wx/string.h>

#include "storage/MemoryBuffer.h"
#include "storage/ProjectFileWriter.h"

class TXMLWriter : public TProjectFileWriter
{
public:
    // The buffer starts with 4 MiB of room and the XML declaration line.
    TXMLWriter();
    ~TXMLWriter() override = default;

    bool Finish() override = 0;
    void StartElement(int32_t id) override;
    void OpenElement(int32_t id) override;
    void WriteAttribute(int32_t id, const TXMLAttributeValue& value) override;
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
    // The buffer, holding everything written so far.
    TMemoryBuffer& GetTextBuffer()
    {
        AppendPending();
        return m_buffer;
    }

private:
    static constexpr int32_t kIndentationLevels = 10;

    // The operations assemble their text in m_pending, which goes to the buffer in large pieces
    // and whenever the buffer is asked for, so the buffer is not appended to once per piece.
    void AppendPending();
    // Appends what is pending when it has grown large.
    void AppendPendingWhenLarge();
    const std::string& Indentation() const;
    // The UTF-8 bytes of the id's registered name.
    const std::string& NameOf(int32_t id);
    void PutTagStart(int32_t id);
    void PutAttributeStart(int32_t id);
    void PutIntAttribute(int32_t id, int32_t value);
    void PutTextAttribute(int32_t id, const wxString& text);
    void PutPathAttribute(int32_t id, const wxFileName& path);
    void PutAttribute(int32_t id, const TXMLAttributeValue& value);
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
    // Entry k holds k tabs.
    std::array<std::string, kIndentationLevels> m_indentation;
    int32_t m_depth = 0;
    // UTF-8 copies of the names written so far, by id, so a name is converted once per writer.
    std::vector<std::string> m_nameCache;
    // The same for the text that starts an attribute: a blank, the name, '=' and the quote.
    std::vector<std::string> m_attributeStartCache;
    // The name of an id outside the cached range, valid until the next lookup.
    std::string m_otherName;
    // The text of the operation in progress; kept to reuse its storage.
    std::string m_pending;
    // The full path of the path being written, likewise.
    wxString m_pathText;
};
