// The records of the demo's project that name a picture file, as the warning about a file that
// does not load names them: a scene by its background, the buttons by their shared picture (the
// first three and how many more), and nothing for a file no record names. While a game control
// lives, a picture that fails names them.
#include <gtest/gtest.h>
#include <string>

#include "RecordingGameControl.h"
#include "control/PictureRequesters.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProject.h"
#include "graphics/PictureIO.h"
#include "support/LogCapture.h"

namespace {

std::string IdOf(const TOrvaneGame& project, int32_t tableId, const char* name)
{
    TOrvaneObject record;
    EXPECT_TRUE(project.FindObjectByName(name, tableId, record)) << name;
    return std::to_string(record.GetObjectLink().objectId);
}

TEST(PictureRequestersTest, TheRecordsThatNameAFileAreNamedTheFirstThreeAndHowManyMore)
{
    TOrvaneGame project;
    BuildDemoProject(project);
    const auto named = [&project](const char* path) {
        return DescribePictureRequesters(project, wxFileName(path, wxPATH_UNIX)).utf8_string();
    };
    EXPECT_EQ(named(kBeachPicture),
              "Scene \"Beach\" (id: " + IdOf(project, eScenes, "Beach") + ")");
    const std::string buttons = named("pictures/button.png");
    EXPECT_EQ(buttons.rfind("Sprite \"Command bar: Look: ", 0), 0u) << buttons;
    EXPECT_TRUE(buttons.ends_with(" and 2 more records")) << buttons;
    EXPECT_EQ(named("pictures/no-such-picture.png"), "");
    EXPECT_EQ(named(""), "");
}

TEST(PictureRequestersTest, APictureThatFailsWhileAGameControlLivesNamesTheRecords)
{
    TCallLog calls;
    TGameControlHolder holder(calls);
    BuildDemoProject(*holder.project);
    TLogCapture log;
    TPictureIO background(TSprite(wxFileName(kBeachPicture, wxPATH_UNIX)), false);
    // The demo's pictures are not written here: the file is missing.
    EXPECT_FALSE(background.Load(eLoadDecodeOnly));
    EXPECT_TRUE(log.Contains(
        wxLOG_Warning,
        std::string("The picture file '") + kBeachPicture +
            "', named by Scene \"Beach\" (id: " + IdOf(*holder.project, eScenes, "Beach") +
            "), could not be opened or decoded; it is not drawn."));
}

} // namespace
