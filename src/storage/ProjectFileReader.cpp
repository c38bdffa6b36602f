#include "storage/ProjectFileReader.h"

#include <algorithm>
#include <cstring>
#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/log.h>
#include <zlib.h>

#include "data/DataGroup.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/SignalMessage.h"
#include "storage/ChunkedStreamReader.h"
#include "storage/GpfFile.h"
#include "storage/MemoryBuffer.h"
#include "storage/PassPhraseKey.h"
#include "storage/ProjectReaderState.h"
#include "storage/StorageFlags.h"

namespace {

// The parser is fed 2 MiB at a time, or 51,200 bytes in the start-up pass, which needs only the
// beginning of the file and stops soon after the Loadings table.
constexpr uint32_t kSliceSize = 2u * 1024 * 1024;
constexpr uint32_t kStartupSliceSize = 51200;
// The most bytes gathered for one call of the parser (see TPushParser::Feed): far below the
// largest count that one call takes.
constexpr size_t kLargestGathering = 256u * 1024 * 1024;
// Stored bytes of a compressed stream read at a time.
constexpr uint32_t kCompressedInputSize = 512u * 1024;
// The text a compressed stream may unpack to. Sizes in the container format are 32-bit, so no
// stored project holds more; a damaged or hostile stream is stopped there instead of running on.
constexpr uint64_t kMaximumInflatedSize = 0x7FFFFFFFu;

// Characters of libxml2's message that the log quotes.
constexpr size_t kMaximumQuotedReasonLength = 300;

// The reader whose parser runs on this thread, for the external-entity loader, which libxml2
// calls without a way to reach the reader.
thread_local TProjectReaderState* g_activeReaderState = nullptr;

// No file of ours uses external entities or an external DTD. Loading one would let a savegame
// (which players share) pull local files or network addresses into the game, so every attempt
// loads nothing and fails the read.
xmlParserInputPtr RefuseExternalEntity(const char* url, const char* /*id*/,
                                       xmlParserCtxtPtr /*context*/)
{
    if (g_activeReaderState != nullptr) {
        g_activeReaderState->RefuseExternalEntity(url);
    }
    return nullptr;
}

// Whether libxml2 is initialised with the loader below; reads run on the main thread only.
bool g_libxml2Prepared = false;

void PrepareLibxml2()
{
    // The loader is process-wide; the reader is the program's only XML parser.
    if (!g_libxml2Prepared) {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
        g_libxml2Prepared = true;
    }
}

// A document with a document type declaration is the only kind that can declare entities, so
// it alone could expand a few bytes into gigabytes. Such a document is read under all of
// libxml2's limits: as its declaration begins, the raised limits of the read (see TPushParser)
// are put back to libxml2's own, before any entity can be declared or used.
void RestoreLimitsForDocumentType(void* context, const xmlChar* name, const xmlChar* externalId,
                                  const xmlChar* systemId)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    parser->options &= ~XML_PARSE_HUGE;
    if (parser->dict != nullptr) {
        xmlDictSetLimit(parser->dict, XML_MAX_DICTIONARY_LIMIT);
    }
    xmlSAX2InternalSubset(context, name, externalId, systemId);
}

void LogUncompressFailure()
{
    wxLogError("Failed to uncompress buffer of project file. File is corrupt.");
}

// Hands the progress on to the caller's receiver and keeps whether its answer asked the read to
// stop. A table can hold most of a game, so the last progress is told again between the slices
// of text: the receiver hears from the read at least once a slice.
class TProgressRelay : public TSignalSlot
{
public:
    explicit TProgressRelay(TSignalSlot* receiver) : m_receiver(receiver) {}

    // The relay itself when there is a receiver to relay to, else null.
    TSignalSlot* Receiver() { return m_receiver != nullptr ? this : nullptr; }
    bool IsStopAsked() const { return m_stopAsked; }

    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override
    {
        m_last = message;
        m_told = true;
        m_receiver->ReceiveSignal(message, answer);
        if (answer.code == kProgressAnswerStop) {
            m_stopAsked = true;
        }
    }

    // Tells the receiver the last progress again, once there was one.
    void RepeatProgress()
    {
        if (m_receiver != nullptr && m_told && !m_stopAsked) {
            const TSignalMessage message = m_last;
            TSignalMessage answer;
            ReceiveSignal(message, answer);
        }
    }

private:
    TSignalSlot* m_receiver;
    TSignalMessage m_last;
    bool m_told = false;
    bool m_stopAsked = false;
};

// The push parser of one read, with the reader state reached through its _private member.
// Internal entities are substituted (the option NOENT), which needs the SAX2 handlers that record
// entity declarations and the small document they keep them in; no element tree is built.
// libxml2 limits one attribute value, and the text it waits on for the end of a tag, to 10 MB
// unless the option HUGE lifts its limits; a savegame holds a script's strings as attribute
// values, of any size the script's memory allows. So reads lift the limits, which without a
// document type declaration guard nothing: such a document declares no entity, and every size
// is bounded by the file's. A document with one gets libxml2's limits back as the declaration
// begins (RestoreLimitsForDocumentType), so an entity bomb still fails at once; the element depth
// that libxml2 leaves unbounded in this mode is bounded by the reader state.
class TPushParser
{
public:
    TPushParser(TProjectReaderState& state, TProgressRelay& relay, uint32_t sliceSize)
        : m_state(state), m_relay(relay), m_sliceSize(sliceSize)
    {
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = OnProjectStartElement;
        handler.endElementNs = OnProjectEndElement;
        handler.startDocument = xmlSAX2StartDocument;
        handler.internalSubset = RestoreLimitsForDocumentType;
        handler.entityDecl = xmlSAX2EntityDecl;
        handler.getEntity = xmlSAX2GetEntity;
        handler.getParameterEntity = xmlSAX2GetParameterEntity;
        m_context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
        if (m_context != nullptr) {
            m_context->_private = &state;
            xmlCtxtUseOptions(m_context, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE);
        }
        m_previousState = g_activeReaderState;
        g_activeReaderState = &state;
    }

    ~TPushParser()
    {
        g_activeReaderState = m_previousState;
        if (m_context != nullptr) {
            if (m_context->myDoc != nullptr) {
                xmlFreeDoc(m_context->myDoc);
                m_context->myDoc = nullptr;
            }
            xmlFreeParserCtxt(m_context);
        }
    }

    TPushParser(const TPushParser&) = delete;
    TPushParser& operator=(const TPushParser&) = delete;

    bool IsReady() const { return m_context != nullptr; }
    // The callbacks asked to stop: mode 0 read the Loadings table, an error was reported, or the
    // progress receiver wants no more.
    bool ShouldStop() const
    {
        return m_state.HasError() || m_state.IsDone() || m_relay.IsStopAsked();
    }

    // Feeds the bytes in slices, stopping after the slice in which the callbacks asked to stop.
    // False when libxml2 reported a parse error (logged here).
    bool FeedSlices(const uint8_t* bytes, size_t count)
    {
        size_t offset = 0;
        while (offset < count && !ShouldStop()) {
            const size_t slice = std::min<size_t>(m_sliceSize, count - offset);
            if (!Feed(bytes + offset, slice)) {
                return false;
            }
            offset += slice;
        }
        return true;
    }

    // Feeds the bytes with one call. Before every slice but the first the receiver hears the
    // progress again; when it then asks to stop, nothing more is fed.
    bool Feed(const uint8_t* bytes, size_t count)
    {
        if (m_fedBefore) {
            m_relay.RepeatProgress();
            if (ShouldStop()) {
                return true;
            }
        }
        m_fedBefore = true;
        // libxml2 looks over all the text it holds unparsed at every call (it searches the end of
        // a tag from the back), so a tag far longer than a slice, a long value, would take time
        // in the square of its length. While it holds more than a slice, the bytes are gathered
        // until they are as many as it holds and fed together: the calls then grow
        // geometrically.
        const size_t held = m_context->input != nullptr
                                ? static_cast<size_t>(m_context->input->end - m_context->input->cur)
                                : 0;
        if (held <= m_sliceSize && m_gathered.empty()) {
            return Parse(bytes, count, false);
        }
        m_gathered.insert(m_gathered.end(), bytes, bytes + count);
        if (m_gathered.size() < std::min(held, kLargestGathering)) {
            return true;
        }
        return FeedGathered();
    }

    // Ends the document. A document that ended early fails here; after the callbacks asked to
    // stop, the rest of the document is not wanted and the parser is stopped without a check.
    bool Terminate()
    {
        if (ShouldStop()) {
            xmlStopParser(m_context);
            return true;
        }
        if (!FeedGathered()) {
            return false;
        }
        if (ShouldStop()) {
            xmlStopParser(m_context);
            return true;
        }
        return Parse(nullptr, 0, true);
    }

private:
    // One call of the parser; false after a parse error (logged here).
    bool Parse(const uint8_t* bytes, size_t count, bool terminate)
    {
        if (xmlParseChunk(m_context, reinterpret_cast<const char*>(bytes), static_cast<int>(count),
                          terminate ? 1 : 0) != 0) {
            ReportParseError();
            return false;
        }
        return true;
    }

    // Feeds the bytes gathered, if any, and lets their memory go.
    bool FeedGathered()
    {
        if (m_gathered.empty()) {
            return true;
        }
        std::vector<uint8_t> gathered;
        gathered.swap(m_gathered);
        return Parse(gathered.data(), gathered.size(), false);
    }

    void ReportParseError()
    {
        wxLogError("Failed to parse xml of project file. File is corrupt.");
        // libxml2 prints the position and the text around it.
        xmlParserError(m_context, "xmlParseChunk");
        // And the log says what libxml2 found, a limit or a fault of the text.
        const xmlError* error = xmlCtxtGetLastError(m_context);
        if (error != nullptr && error->message != nullptr) {
            // Its messages quote names of the text, which a hostile file can make long.
            wxString reason = wxString::FromUTF8(error->message).Left(kMaximumQuotedReasonLength);
            reason.Trim();
            wxLogError("The XML parser stopped at line %d: %s", error->line, reason);
        }
    }

    TProjectReaderState& m_state;
    TProgressRelay& m_relay;
    uint32_t m_sliceSize;
    bool m_fedBefore = false;
    // Bytes held back from the parser while it holds a long tag unparsed (see Feed).
    std::vector<uint8_t> m_gathered;
    xmlParserCtxtPtr m_context = nullptr;
    TProjectReaderState* m_previousState = nullptr;
};

enum class TFeedResult
{
    Finished, // the data ended, or the callbacks asked to stop
    Failed    // a storage or parse error, already logged
};

TFeedResult FeedChunked(TGpfFile& file, const wxString& passPhrase, TMemoryBuffer& buffer,
                        TPushParser& parser)
{
    TChunkedStreamReader reader(file, passPhrase, file.IsEncrypted());
    while (!parser.ShouldStop()) {
        switch (reader.ReadChunk(buffer)) {
        case TChunkReadResult::Chunk:
            // The chunk's block was made exactly as large as its header's unpacked size; zlib
            // must have filled it.
            if (buffer.GetLength() != buffer.GetCapacity()) {
                LogUncompressFailure();
                return TFeedResult::Failed;
            }
            if (!parser.FeedSlices(buffer.GetData(), buffer.GetLength())) {
                return TFeedResult::Failed;
            }
            break;
        case TChunkReadResult::EndRecord:
            return TFeedResult::Finished;
        case TChunkReadResult::DataEnded:
            wxLogError("The chunked data of the project file ends without its end record. File "
                       "is corrupt.");
            return TFeedResult::Failed;
        case TChunkReadResult::Failed:
            return TFeedResult::Failed;
        }
    }
    return TFeedResult::Finished;
}

// Data stored as one zlib stream is inflated as it is read, one slice of text at a time, so the
// whole text is never held; the stream's unpacked size is not stored anywhere the reader can
// see, and none is needed.
TFeedResult FeedCompressed(TGpfFile& file, const wxString& passPhrase, uint32_t sliceSize,
                           TPushParser& parser)
{
    const std::string key = file.IsEncrypted() ? DeriveEncryptionKey(passPhrase) : std::string();
    const std::unique_ptr<uint8_t[]> input(new uint8_t[kCompressedInputSize]);
    const std::unique_ptr<uint8_t[]> output(new uint8_t[sliceSize]);
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit(&stream) != Z_OK) {
        LogUncompressFailure();
        return TFeedResult::Failed;
    }
    uint64_t storedOffset = 0;
    uint64_t unpacked = 0;
    bool inputEnded = false;
    bool streamEnded = false;
    while (!parser.ShouldStop()) {
        if (stream.avail_in == 0 && !inputEnded) {
            const uint32_t count = file.Read(input.get(), kCompressedInputSize);
            // The stored bytes are one scrambling unit.
            ScrambleWithKey(input.get(), count, key, storedOffset);
            storedOffset += count;
            stream.next_in = input.get();
            stream.avail_in = count;
            inputEnded = count == 0;
        }
        stream.next_out = output.get();
        stream.avail_out = sliceSize;
        // zlib may still hold text, or the end of the stream, after the input has run out.
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            break; // damaged data, or the data ended before the stream
        }
        const size_t produced = sliceSize - stream.avail_out;
        unpacked += produced;
        if (unpacked > kMaximumInflatedSize) {
            break;
        }
        if (produced > 0 && !parser.Feed(output.get(), produced)) {
            inflateEnd(&stream);
            return TFeedResult::Failed;
        }
        if (status == Z_STREAM_END) {
            streamEnded = true;
            break;
        }
        if (inputEnded && produced == 0) {
            break;
        }
    }
    TFeedResult result = TFeedResult::Finished;
    if (!streamEnded && !parser.ShouldStop()) {
        LogUncompressFailure();
        result = TFeedResult::Failed;
    }
    inflateEnd(&stream);
    return result;
}

TFeedResult FeedPlain(TGpfFile& file, const wxString& passPhrase, uint32_t firstBlockSize,
                      TMemoryBuffer& buffer, TPushParser& parser)
{
    const std::string key = file.IsEncrypted() ? DeriveEncryptionKey(passPhrase) : std::string();
    uint64_t storedOffset = 0;
    uint32_t count = file.ReadToBuffer(buffer, firstBlockSize);
    while (count > 0 && !parser.ShouldStop()) {
        ScrambleWithKey(buffer.GetData(), count, key, storedOffset);
        storedOffset += count;
        if (!parser.Feed(buffer.GetData(), count)) {
            return TFeedResult::Failed;
        }
        count = file.ReadToBuffer(buffer, kSliceSize);
    }
    return TFeedResult::Finished;
}

} // namespace

bool TProjectFileReader::ParseProjectFile(TGpfFile& file, const wxString& passPhrase,
                                          int32_t rootElementId, int32_t mode, int32_t* version,
                                          TSignalSlot* signalReceiver, wxEvtHandler* eventReceiver,
                                          int32_t tableCount)
{
    // Only whole scrambling is used for project data; the header scrambling of separate video
    // files would reach the parser as garbage.
    if ((file.GetFlags() & eStorageHeaderScrambled) != 0 && !file.IsEncrypted()) {
        wxLogError("Error reading project file. Project data whose first 300 bytes alone are "
                   "scrambled cannot be read.");
        return false;
    }
    PrepareLibxml2();
    const uint32_t sliceSize = mode == eReadStartup ? kStartupSliceSize : kSliceSize;
    TProgressRelay relay(signalReceiver);
    TProjectReaderState state(m_project, file.IsSavegame(), rootElementId, mode, version,
                              relay.Receiver(), eventReceiver, tableCount);
    TPushParser parser(state, relay, sliceSize);
    if (!parser.IsReady()) {
        wxLogError("Error reading project file. The XML parser could not be created.");
        return false;
    }
    // Each read sizes the buffer for what it holds, at most one block or one chunk.
    TMemoryBuffer buffer;

    TFeedResult fed = TFeedResult::Failed;
    if (file.IsChunked()) {
        fed = FeedChunked(file, passPhrase, buffer, parser);
    } else if (file.IsCompressed()) {
        fed = FeedCompressed(file, passPhrase, sliceSize, parser);
    } else {
        fed = FeedPlain(file, passPhrase, sliceSize, buffer, parser);
    }
    buffer.Release();
    if (fed == TFeedResult::Failed || !parser.Terminate()) {
        return false;
    }
    // The game record's legacy values stay after the start-up pass: the main pass skips the game
    // record, and the upgrade after it still needs them. The load frees them at its end.
    if (state.HasError()) {
        return false;
    }
    // A stopped read leaves the project as far as it got; nothing is tidied after it.
    if (file.IsSavegame() && !relay.IsStopAsked()) {
        state.FinishSavegame();
    }
    return true;
}

void ReleaseProjectReaderGlobals()
{
    if (g_libxml2Prepared) {
        xmlCleanupParser();
        g_libxml2Prepared = false;
    }
}
