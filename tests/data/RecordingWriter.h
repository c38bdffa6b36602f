// A project writer for tests that records every call as one readable line instead of writing
// XML, so a test can check exactly what the data model asked the writer to do. Test code only;
// one thread.
#pragma once

#include <string>
#include <vector>

#include "storage/ProjectFileWriter.h"

// Line shapes:
//   "start T16", "open T16", "close children=0", "end T16", "name T16", "finish",
//   "attr T21 bool=F" (kind bool, int, string, float or path; the text as the XML would carry
//   it, escaped), "pathattr T7=/a/b.png",
//   "point T8 (1,2)", "rect T9 (x,y,w,h)" (the rectangle's own members, not the XML form),
//   "sprite T29 {text=\"..\" pause=-1 path=\"..\" mode=-1 key=0 pos=(0,0) scale=100
//   mirrored=0 alpha=0 image=0x0}" (on one line; DescribeSprite gives the braces part),
//   "stringlist T40 [\"a\", \"b\"]", "intlist T40 [1, 2]", "floatlist T40 [1.500000]",
//   "pointlist T40 [(1,2), (3,4)]", "rectlist T40 [(1,2,3,4)]", "pathlist T40 [\"/a\"]",
//   "spritelist T40 [{..}, {..}]".
class TRecordingWriter : public TProjectFileWriter
{
public:
    TRecordingWriter() = default;
    ~TRecordingWriter() override = default;

    const std::vector<std::string>& Lines() const { return m_lines; }
    // All lines joined with "\n", handy in failure output.
    std::string Text() const;
    void Clear() { m_lines.clear(); }
    // What Finish answers; true unless set.
    void SetFinishResult(bool result) { m_finishResult = result; }

    // One sprite as the recorder describes it, for building expected lines.
    static std::string DescribeSprite(const TSprite& sprite);

    bool Finish() override;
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
    void WriteSprite(int32_t id, const TSprite& sprite) override;
    void WriteRect(int32_t id, const TRect& rect) override;
    void WritePoint(int32_t id, const TPoint& point) override;
    void WritePathAttribute(int32_t id, const wxFileName& path) override;
    void WriteName(const wxString& name) override;

private:
    void Record(std::string line) { m_lines.push_back(std::move(line)); }

    std::vector<std::string> m_lines;
    bool m_finishResult = true;
};
