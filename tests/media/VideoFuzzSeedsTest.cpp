// Writes the seed corpora of the video fuzz targets: small clips made by the demo's encoder, as
// they are and with their headers scrambled, and subtitle events in both forms. It runs only when
// ORV_VIDEO_FUZZ_SEEDS names the fuzz corpus directory; the seeds are kept in the source tree, so
// this is needed only when the encoder changes.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <wx/filename.h>

#include "VideoFixtures.h"
#include "media/VideoPlayer.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"

namespace {

void WriteSeed(const std::string& directory, const std::string& target, const std::string& name,
               const TBytes& bytes)
{
    const std::string folder = directory + "/" + target;
    wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    WriteWholeFile(folder + "/" + name, bytes);
}

TBytes Text(const std::string& text)
{
    return TBytes(text.begin(), text.end());
}

TEST(VideoFuzzSeeds, WriteTheSeedCorpora)
{
    const char* directory = std::getenv("ORV_VIDEO_FUZZ_SEEDS");
    if (directory == nullptr) {
        GTEST_SKIP() << "ORV_VIDEO_FUZZ_SEEDS is not set";
    }
    const std::string out = directory;

    TClipDescription tiny;
    tiny.width = 32;
    tiny.height = 24;
    tiny.frames = 3;
    tiny.audio = {{"ger", 880.0, 1, 8000}};
    tiny.subtitles = {{"ger", "Hallo\nWelt", 100, 100}};
    const TBytes matroska = EncodeVideoClip(tiny);
    ASSERT_FALSE(matroska.empty());
    WriteSeed(out, "video_file", "tiny.mkv", matroska);
    TBytes scrambled = matroska;
    ScrambleBytes(scrambled.data(), kScrambledHeaderSize, kVideoHeaderKey);
    WriteSeed(out, "video_file", "tiny_scrambled_header.vv000", scrambled);
    tiny.container = "avi";
    tiny.subtitles.clear();
    tiny.audio = {{"", 440.0, 2, 11025}};
    const TBytes avi = EncodeVideoClip(tiny);
    ASSERT_FALSE(avi.empty());
    WriteSeed(out, "video_file", "stereo.avi", avi);

    WriteSeed(out, "subtitle_text", "event", Text("0,0,Default,,0,0,0,,{\\i1}Hello\\Nworld"));
    WriteSeed(out, "subtitle_text", "dialogue_lines",
              Text("Dialogue: 0,0:00:00.50,0:00:02.50,Default,,0,0,0,,Hallo\\nWelt\r\n"
                   "Dialogue: 0,a,b,c,d,e,f,g,,{a{b}c}x\\hy\\q\n"));
    WriteSeed(out, "subtitle_text", "too_few_commas", Text("Dialogue: 0,a,b\n,c,d"));
}

} // namespace
