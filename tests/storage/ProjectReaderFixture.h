// The fixture of the project reader tests: the small test project with a Loadings table added
// (the start-up pass reads only that table), a writer of whole project and savegame documents
// as the project's save writes them, the storage forms the reader undoes (scrambling, one zlib
// stream, chunked streams) made without the code under test, and a read through a file in a
// scratch directory. Test code only; one thread.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/event.h>

#include "data/LoadSaveProgressEvent.h"
#include "data/SignalMessage.h"
#include "data/TestProject.h"
#include "data/TypeGroup.h"
#include "storage/ProjectFileReader.h"
#include "support/TestFiles.h"

namespace reader_test {

inline constexpr int32_t kLoadingsTag = 351;
inline constexpr int32_t kLoadingsTable = 21;
inline constexpr int32_t kLoadingElement = 616;
inline constexpr int32_t kLoadingDelay = 18; // int
inline constexpr int32_t kProjectRoot = 100;
inline constexpr int32_t kSavegameRoot = 33;

inline const char* const kPassPhrase = "reader";
inline const char* const kPrefix = "Error reading project file. ";

// How the document is stored.
enum class TStorage
{
    Plain,
    Scrambled,
    Compressed,
    CompressedScrambled,
    Chunked,
    ChunkedScrambled
};

const char* StorageName(TStorage storage);
uint32_t StorageFlags(TStorage storage);
// The stored bytes of the text. Chunked streams use chunks of chunkSize unpacked bytes.
std::string Store(const std::string& text, TStorage storage, size_t chunkSize = 4000);

// Big-endian chunk record pieces, for hand-made chunked streams.
std::string ChunkHeader(uint32_t unpackedSize, uint32_t packedSize);
std::string Deflate(const std::string& bytes);
inline const std::string kChunkEndRecord("\xFF\xEE\xFF\xEE\0\0\0\0", 8);

} // namespace reader_test

struct TLoadingsTypeGroup
{
    TLoadingsTypeGroup();
    TTypeGroup loadings;
};

// The test project with a Loadings table, which comes second in the save order, after the rooms,
// so that a start-up pass has a table to skip before it and tables to leave unread after it.
class TReaderProject : private TLoadingsTypeGroup, public TTestProject
{
public:
    TReaderProject();
    void BuildTypeGroups(int32_t fileVersion) override;

    int32_t TableCountForProgress() { return static_cast<int32_t>(GetTablesInSaveOrder().size()); }

    // Builds since construction and the version of the last one.
    int buildCount = 0;
    int32_t lastBuildVersion = -1;

private:
    void BuildLoadings(int32_t fileVersion);
};

// Records the progress signals. From the signal numbered stopAt on (counted from 1; never when
// 0) it answers that the read should stop.
class TRecordingSignalSlot : public TSignalSlot
{
public:
    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override
    {
        messages.push_back(message);
        answer.code = stopAt > 0 && messages.size() >= stopAt ? kProgressAnswerStop : 0;
    }
    std::vector<TSignalMessage> messages;
    size_t stopAt = 0;
};

class TRecordingEventHandler : public wxEvtHandler
{
public:
    TRecordingEventHandler();
    struct TEventCopy
    {
        wxString text;
        int32_t tableId;
        bool flag;
    };
    // Handles the queued events and returns what arrived.
    std::vector<TEventCopy> Drain();

private:
    std::vector<TEventCopy> m_events;
};

class TProjectReaderFixture : public testing::Test
{
protected:
    TProjectReaderFixture();
    ~TProjectReaderFixture() override;

    // A project whose records cover every value type, link kind and table.
    void FillSource();
    // The document the project's save writes: root, version, game record, tables in save order,
    // each record with the fields of the file kind.
    static std::string WriteDocument(TOrvane& project, bool savegame);
    // Wraps records in a root element of the kind; the text goes between the root's tags.
    static std::string Document(bool savegame, const std::string& inner,
                                const std::string& version = "158");

    // Reads the stored bytes through a file into the project.
    bool Read(TReaderProject& project, const std::string& stored, uint32_t flags, int32_t mode,
              bool savegame, int32_t* version = nullptr, TSignalSlot* signalReceiver = nullptr,
              wxEvtHandler* eventReceiver = nullptr);
    bool ReadText(TReaderProject& project, const std::string& text, int32_t mode, bool savegame)
    {
        return Read(project, text, 0, mode, savegame);
    }

    TReaderProject& Source() { return *m_source; }
    TReaderProject& Target() { return *m_target; }

    TXMLNamesForTest m_names;
    TScratchDirectory m_scratch;
    std::unique_ptr<TReaderProject> m_source;
    std::unique_ptr<TReaderProject> m_target;
};
