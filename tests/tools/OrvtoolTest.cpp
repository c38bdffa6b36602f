/*
 * Tests orvtool from outside: each check starts the built program as a child process in a scratch
 * directory and looks at its exit status, its captured output and the files it leaves. RunOrvtool
 * does the starting and waiting for all tests. Containers are packed, listed and extracted over
 * several pass phrases and storage flags, and tables of bad arguments are matched with the
 * expected messages. For the resave command, MakeSmallGame builds a game in this process and saves
 * it as project and savegame, which the program must reproduce byte for byte. The demo game is
 * checked the same way.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "storage/ComposedFile.h"
#include "storage/MemoryBuffer.h"
#include "storage/XMLNames.h"
#include "storage/XMLStringWriter.h"
#include "support/TestFiles.h"

namespace {

// When the child cannot be started or waited for, the status stays -1 and both texts stay empty.
struct TRunResult
{
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string output;
    std::string errors;
};

std::string ReadText(const std::string& path)
{
    const TBytes bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs the built orvtool with the arguments, its standard output and error going to files.
TRunResult RunOrvtool(const TScratchDirectory& scratch, const std::vector<std::string>& arguments)
{
    // Every run in the same scratch directory uses these two files again. They are truncated by
    // the child and read into the result before the next run.
    const std::string outputPath = scratch.File("stdout.txt");
    const std::string errorPath = scratch.File("stderr.txt");
    std::vector<char*> argv;
    // execv takes pointers to writable characters, so the program path and the arguments are held
    // in local strings. The strings must stay alive and unchanged until the child has called
    // execv, because argv points into them.
    std::string program = BesideProgram(ORVTOOL_PATH);
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    // The argument list is complete before the fork, so the child only has to open the files,
    // redirect its descriptors and execute the program.
    const pid_t child = ::fork();
    if (child == 0) {
        // Descriptors 1 and 2 are replaced before execv and survive it, so the program writes into
        // these files without knowing. If execv returns, the child leaves with 127 through _exit,
        // which skips the exit handlers and stream buffers copied from the test process.
        const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errors = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(output, 1);
        ::dup2(errors, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TRunResult result;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return result;
    }
    // A child ended by a signal has no exit status and gives -1, so a crash cannot pass for the
    // status 1 that the failure tests expect.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = ReadText(outputPath);
    result.errors = ReadText(errorPath);
    return result;
}

// A PNG-like file: signature, IHDR length and type, width and height, then more bytes.
TBytes MakePngLikeBytes()
{
    // The sizes are big-endian: 0x02 0x80 is a width of 640 and 0x01 0xE0 a height of 480. These
    // 24 bytes and 200 bytes of noise make 224 in all.
    TBytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                    'I',  'H', 'D', 'R', 0,    0,    2,    0x80, 0, 0, 1, 0xE0};
    const TBytes rest = MakeNoiseBytes(200, 6);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Goes through 3 pass phrases with 4 flag values each, so the three sources are packed 12 times
// into the same container path and every entry is compared after extraction.
TEST(OrvtoolTest, PackedFilesListAndExtractAsTheyWere)
{
    TScratchDirectory scratch;
    const std::vector<std::pair<std::string, TBytes>> sources = {
        {"text.xml", MakeTextLikeBytes(100000)},
        {"noise.bin", MakeNoiseBytes(5000)},
        {"empty.txt", {}},
    };
    std::vector<std::string> sourcePaths;
    for (const auto& [name, bytes] : sources) {
        WriteWholeFile(scratch.File(name), bytes);
        sourcePaths.push_back(scratch.File(name));
    }
    WriteWholeFile(scratch.File("hall.png"), MakePngLikeBytes());

    // The empty phrase is still passed as the value of the option, and the last one holds
    // characters of two and three bytes in UTF-8.
    const std::string passPhrases[] = {"", "open sesame", "s\xc3\xa9same \xe2\x9c\x93"};
    const char* flagSets[] = {"0", "3", "4", "18"};
    for (const std::string& passPhrase : passPhrases) {
        for (const char* flags : flagSets) {
            const std::string container = scratch.File("game.orv");
            // The options stand between the container and the source files, and the order of the
            // sources decides the entry index used for extraction below.
            std::vector<std::string> pack = {"pack",     container, "--pass",
                                             passPhrase, "--flags", flags};
            pack.insert(pack.end(), sourcePaths.begin(), sourcePaths.end());
            const TRunResult packed = RunOrvtool(scratch, pack);
            ASSERT_EQ(packed.status, 0) << flags << packed.errors;

            const TRunResult listed =
                RunOrvtool(scratch, {"list", container, "--pass", passPhrase});
            ASSERT_EQ(listed.status, 0) << listed.errors;
            // Searching backwards from position 0 can match only at the start, so the result is 0
            // exactly when the output begins with this line.
            EXPECT_EQ(listed.output.rfind("Container '" + container + "'\n", 0), 0u);
            // Entries are numbered from 0, so three files end with 00002 and there must be no
            // 00003.
            EXPECT_NE(listed.output.find("Entry 00002: "), std::string::npos);
            EXPECT_EQ(listed.output.find("Entry 00003: "), std::string::npos);

            // The same output file is used for each entry, and the sources get shorter from 100000
            // to 5000 to 0 bytes. Bytes left over from the entry before would therefore fail the
            // comparison.
            for (size_t i = 0; i < sources.size(); ++i) {
                const std::string out = scratch.File("out.bin");
                const TRunResult extracted = RunOrvtool(
                    scratch, {"extract", container, std::to_string(i), out, "--pass", passPhrase});
                ASSERT_EQ(extracted.status, 0) << flags << " " << i << extracted.errors;
                EXPECT_EQ(ReadWholeFile(out), sources[i].second) << flags << " " << i;
            }
        }
        // PNG sizes are unscrambled with the key of the output's base name.
        const std::string container = scratch.File("pictures.bin");
        ASSERT_EQ(RunOrvtool(scratch, {"pack", container, "--flags", "8", "--pass", passPhrase,
                                       scratch.File("hall.png")})
                      .status,
                  0);
        // The subdirectory keeps the base name hall.png without overwriting the source picture. It
        // remains after the first pass phrase, so later mkdir calls fail because it exists, and
        // their result is not checked.
        const std::string out = scratch.File("copy/hall.png");
        ::mkdir(scratch.File("copy").c_str(), 0700);
        ASSERT_EQ(
            RunOrvtool(scratch, {"extract", container, "0", out, "--pass", passPhrase}).status, 0);
        EXPECT_EQ(ReadWholeFile(out), MakePngLikeBytes());
        EXPECT_NE(ReadWholeFile(container), ReadWholeFile(scratch.File("hall.png")));
    }
}

// Each case must end with status 1 and have its message somewhere in the error output. A signal
// (-1) or a program that could not be executed (127) does not count as the expected failure.
TEST(OrvtoolTest, BadInputFailsWithAMessage)
{
    TScratchDirectory scratch;
    WriteWholeFile(scratch.File("a.txt"), {'a', 'b', 'c'});
    WriteWholeFile(scratch.File("noise.orv"), MakeNoiseBytes(300));
    const std::string good = scratch.File("good.orv");
    // This container has one entry and the pass phrase "pw". That makes index 1 the first one out
    // of range below, and the phrase "wrong" a readable file with the wrong key.
    ASSERT_EQ(RunOrvtool(scratch, {"pack", good, "--pass", "pw", scratch.File("a.txt")}).status, 0);

    struct TCase
    {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The limits are tested just outside the valid range: flags 32 where 31 is the highest, and
    // the indexes -1 and 1 where only 0 exists. The scratch directory itself stands in for a path
    // that is not a regular file, both as a source and as an output.
    const TCase cases[] = {
        {{}, "Usage: orvtool pack OUT"},
        {{"unpack", good}, "Usage:"},
        {{"pack", scratch.File("x.orv")}, "Usage:"},
        {{"pack", scratch.File("x.orv"), scratch.File("missing.txt")}, "File was not added."},
        {{"pack", scratch.File("x.orv"), scratch.Path()}, "File was not added."},
        {{"pack", scratch.File("x.orv"), "--flags", "abc", scratch.File("a.txt")},
         "The storage flags must be a number from 0 to 31, not 'abc'."},
        {{"pack", scratch.File("x.orv"), "--flags", "32", scratch.File("a.txt")},
         "The storage flags must be a number from 0 to 31, not '32'."},
        {{"pack", scratch.File("no/dir/x.orv"), scratch.File("a.txt")},
         "Failed to create the composed file"},
        {{"list", good, "--pass"}, "The option --pass needs a value."},
        {{"list", good, "--flags", "1"}, "Usage:"},
        {{"list", good, "--pass", "\xff\xfe"}, "not valid UTF-8"},
        {{"list", scratch.File("missing.orv")}, "Failed to initialize the composed file"},
        {{"list", good, "--pass", "wrong"}, "Invalid header."},
        {{"list", scratch.File("noise.orv")}, "is not a composed file."},
        {{"extract", good, "x", scratch.File("o")}, "The entry index must be a number"},
        {{"extract", good, "-1", scratch.File("o"), "--pass", "pw"},
         "The entry index must be a number"},
        {{"extract", good, "1", scratch.File("o"), "--pass", "pw"}, "has no entry 1."},
        {{"extract", good, "0", scratch.Path(), "--pass", "pw"}, "Could not create the file"},
        {{"extract", good, "0"}, "Usage:"},
    };
    for (const TCase& c : cases) {
        const TRunResult result = RunOrvtool(scratch, c.arguments);
        // The arguments are joined into one line so that a failed check tells which case it
        // belongs to.
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += argument + " ";
        }
        EXPECT_EQ(result.status, 1) << shown;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << shown << result.errors;
    }
}

} // namespace

namespace {

// A small game: scenes with objects and values, a character with its place in the running game
// and running records, saved as the game saves them.
struct TSmallGameDocuments
{
    std::string project;
    std::string savegame;
};

// The savegame switch is set before saving, since it governs what the writer is given to produce.
// The checks are EXPECT because ASSERT cannot be used in a function that returns a value, so after
// a failure the text is still returned.
std::string SaveDocument(TOrvane& project, bool savegame)
{
    TXMLStringWriter writer;
    writer.SetSavegame(savegame);
    EXPECT_TRUE(project.Save(writer, nullptr));
    EXPECT_TRUE(writer.Finish());
    const TMemoryBuffer& buffer = writer.GetBuffer();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

TSmallGameDocuments MakeSmallGame()
{
    // The sorting switch outlives this function, so its earlier setting is kept and put back after
    // the documents are made. The inner block ends the project and its objects before that
    // happens.
    const bool sorting = IsTableSortingEnabled();
    SetTableSortingEnabled(true);
    TSmallGameDocuments documents;
    {
        TOrvaneGame project;
        TOrvaneObject game;
        project.GetGameObject(game);
        // The reader gives the game record an empty name.
        game.SetName("");
        // Quotes, the ampersand and angle brackets have a meaning in XML, so the text survives a
        // resave only if writing and reading treat them alike.
        game.SetString(537, "In the \"hall\" & <beyond>", kWriteSilently);
        TOrvaneObject hall;
        project.CreateObject(hall, eScenes, game, 117);
        hall.SetName("Hall");
        for (int i = 0; i < 3; ++i) {
            TOrvaneObject lamp;
            project.CreateObject(lamp, eObjects, hall, 136);
            lamp.SetName(wxString::Format("Lamp %d", i));
            // A load drops picture records without a picture file.
            lamp.GetLink(170).SetSprite(237, TSprite(wxFileName("lamp.png")), kWriteSilently);
        }
        TOrvaneObject counter;
        project.CreateObject(counter, eValues, hall, 332);
        // The name ends in an accented letter of two UTF-8 bytes, which takes text outside ASCII
        // through the resave.
        counter.SetName("Counter \xc3\xa9");
        counter.SetInt(328, 12, kWriteSilently);
        TOrvaneObject hero;
        project.CreateObject(hero, eCharacters, game, 118);
        hero.SetName("Hero");
        hero.SetPoint(512, TPoint{320, 200}, kWriteSilently);
        // A game with scenes names its first character, or its load fails.
        game.SetLink(303, hero, false);
        game.SetLink(469, hall, false);
        TOrvaneObject action;
        project.CreateObject(action, eActions, game, 318);
        TOrvaneObject running;
        // The running record is made from the action, so the action has to be created first.
        project.CreateSaveGameObject(running, eActiveActions, action);
        // The same handle is used again for a second record, with an empty object where the calls
        // above pass an owner.
        project.CreateObject(running, eScriptVariables, TOrvaneObject(), -1);
        // Both documents come from the same unchanged project, so they differ only by what the
        // savegame switch does to the writing.
        documents.project = SaveDocument(project, false);
        documents.savegame = SaveDocument(project, true);
    }
    SetTableSortingEnabled(sorting);
    return documents;
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteWholeFile(path, TBytes(text.begin(), text.end()));
}

TEST(OrvtoolTest, ResaveWritesProjectsAndSavegamesBackInEveryForm)
{
    TScratchDirectory scratch;
    const TSmallGameDocuments documents = MakeSmallGame();
    WriteText(scratch.File("game.xml"), documents.project);
    WriteText(scratch.File("slot.xml"), documents.savegame);
    // Packed ahead of the project, the noise takes entry 0, so the project is found only by
    // looking at the last entry.
    WriteWholeFile(scratch.File("picture.bin"), MakeNoiseBytes(3000));
    // The project is the last entry of a game container; the savegame entry 0 of its own.
    ASSERT_EQ(RunOrvtool(scratch, {"pack", scratch.File("game.orv"), "--pass", "pw", "--flags",
                                   "18", scratch.File("picture.bin"), scratch.File("game.xml")})
                  .status,
              0);
    ASSERT_EQ(RunOrvtool(scratch, {"pack", scratch.File("slot.sav"), "--pass", "pw", "--flags", "2",
                                   scratch.File("slot.xml")})
                  .status,
              0);

    // The expected text is a reference into documents, which has to outlive the table.
    struct TCase
    {
        const char* input;
        const std::string& expected;
    };
    const TCase cases[] = {
        {"game.xml", documents.project},
        {"game.orv", documents.project},
        {"slot.xml", documents.savegame},
        {"slot.sav", documents.savegame},
    };
    for (const TCase& c : cases) {
        // The pass phrase is given for the plain XML inputs as well, which must not disturb them.
        const TRunResult first = RunOrvtool(
            scratch, {"resave", scratch.File(c.input), scratch.File("out.xml"), "--pass", "pw"});
        ASSERT_EQ(first.status, 0) << c.input << first.errors;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole documents; the
        // input's name is enough to find the case.
        EXPECT_TRUE(ReadText(scratch.File("out.xml")) == c.expected) << c.input;
        // Resaving its own output changes nothing.
        const TRunResult second =
            RunOrvtool(scratch, {"resave", scratch.File("out.xml"), scratch.File("again.xml")});
        ASSERT_EQ(second.status, 0) << c.input << second.errors;
        EXPECT_EQ(ReadWholeFile(scratch.File("again.xml")), ReadWholeFile(scratch.File("out.xml")))
            << c.input;
    }
}

// The demo game as the build makes it, in both of its forms: the plain project file beside its
// pictures and the packed game, whose project is its last entry. Resaving either writes the
// project back as it is stored, and resaving that output writes it again unchanged.
TEST(OrvtoolTest, ResaveWritesBothFormsOfTheDemoGameBackUnchanged)
{
    TScratchDirectory scratch;
    const std::string plain = BesideProgram(DEMO_GAME_DIR) + "/demo.gpf";
    const std::string packed = BesideProgram(DEMO_GAME_DIR) + "/demo.orv";
    const std::string passPhrase = "T7R4N1K";
    TComposedFile container;
    ASSERT_TRUE(container.Open(wxFileName::FileName(packed), passPhrase, -1));
    // Guards the index below: without entries, the count minus 1 would be -1.
    ASSERT_GT(container.GetEntryCount(), 0);
    TMemoryBuffer packedProject;
    // The expected bytes are unpacked in this process and not taken from the tool's own extract
    // command.
    ASSERT_TRUE(container.UnpackEntry(container.GetEntryCount() - 1, wxString(), packedProject));

    struct TCase
    {
        std::string input;
        TBytes expected;
    };
    // Each form is compared with its own stored project, so the two need not be equal to each
    // other.
    const TCase cases[] = {
        {plain, ReadWholeFile(plain)},
        {packed,
         TBytes(packedProject.GetData(), packedProject.GetData() + packedProject.GetLength())},
    };
    for (const TCase& c : cases) {
        // Without this check, an empty expected project would match an empty output and the test
        // would pass without comparing anything.
        ASSERT_FALSE(c.expected.empty()) << c.input;
        const TRunResult first =
            RunOrvtool(scratch, {"resave", c.input, scratch.File("out.xml"), "--pass", passPhrase});
        ASSERT_EQ(first.status, 0) << c.input << first.errors;
        EXPECT_TRUE(ReadWholeFile(scratch.File("out.xml")) == c.expected) << c.input;
        const TRunResult second =
            RunOrvtool(scratch, {"resave", scratch.File("out.xml"), scratch.File("again.xml")});
        ASSERT_EQ(second.status, 0) << c.input << second.errors;
        EXPECT_TRUE(ReadWholeFile(scratch.File("again.xml")) ==
                    ReadWholeFile(scratch.File("out.xml")))
            << c.input;
    }
}

TEST(OrvtoolTest, FailedResaveLeavesTheOutputAlone)
{
    TScratchDirectory scratch;
    const TSmallGameDocuments documents = MakeSmallGame();
    WriteText(scratch.File("game.xml"), documents.project);
    ASSERT_EQ(RunOrvtool(scratch, {"pack", scratch.File("game.orv"), "--pass", "pw",
                                   scratch.File("game.xml")})
                  .status,
              0);
    // Half of the project and the first 400 characters of the savegame end in the middle of the
    // document, so neither is complete XML.
    WriteText(scratch.File("cut.xml"), documents.project.substr(0, documents.project.size() / 2));
    WriteText(scratch.File("slot.xml"), documents.savegame.substr(0, 400));
    WriteWholeFile(scratch.File("noise.bin"), MakeNoiseBytes(500));
    const std::string output = scratch.File("out.xml");

    struct TCase
    {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each case needs at least two arguments, because the second one labels the checks below.
    const TCase cases[] = {
        {{"resave", scratch.File("missing.xml"), output}, "Could not open the file"},
        {{"resave", scratch.File("cut.xml"), output}, "could not be loaded"},
        {{"resave", scratch.File("slot.xml"), output}, "could not be loaded"},
        {{"resave", scratch.File("noise.bin"), output}, "could not be loaded"},
        {{"resave", scratch.File("game.orv"), output, "--pass", "wrong"}, "Invalid header."},
        {{"resave", scratch.File("game.xml"), scratch.File("no/dir/out.xml")},
         "Could not create the file"},
        {{"resave", scratch.File("game.xml")}, "Usage:"},
    };
    for (const TCase& c : cases) {
        // The output is written anew before every case, so damage done by one case cannot be taken
        // for that of the next.
        WriteText(output, "keep me");
        const TRunResult result = RunOrvtool(scratch, c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments[1];
        EXPECT_NE(result.errors.find(c.message), std::string::npos)
            << c.arguments[1] << result.errors;
        EXPECT_EQ(ReadText(output), "keep me") << c.arguments[1];
    }
}

} // namespace
