/*
 * Resolves file names to bytes: a name that parses as a reference goes to GetContainer, which
 * picks a container by kind and number, and its entry is then opened, loaded or extracted;
 * OpenReferencedFile and LoadFileToMemory take another name as a plain path. One registry holds
 * the containers by shared pointer. Its mutex covers the lists, the video path and the flag, while
 * opening containers and reading entries go on outside it. OpenMainContainer must run before
 * SetupContainers, which goes by the flag it stores.
 */
#include "storage/ContainerRegistry.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <vector>
#include <wx/log.h>

#include "storage/File.h"
#include "storage/FileHeaderScrambling.h"
#include "storage/MemoryBuffer.h"
#include "storage/MemoryFile.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"

namespace {

using TContainerList = std::vector<std::shared_ptr<TComposedFile>>;

struct TContainerRegistry
{
    // Guards the lists, the video base path and the flag. The three single containers are never
    // replaced, only reopened, and guard their own entries.
    std::mutex lock;
    // The pointers are const, so GetContainer hands them out without taking the lock.
    const std::shared_ptr<TComposedFile> mainContainer = std::make_shared<TComposedFile>();
    const std::shared_ptr<TComposedFile> oContainer = std::make_shared<TComposedFile>();
    const std::shared_ptr<TComposedFile> savegameContainer = std::make_shared<TComposedFile>();
    TContainerList sContainers;
    TContainerList cContainers;
    TContainerList iContainers;
    wxFileName videoBasePath;
    // Tells what the magic said, not whether the index could be read; false until
    // OpenMainContainer has run.
    bool mainFileComposed = false;
};

// Made on first use and destroyed after main returns.
TContainerRegistry& Registry()
{
    // C++ makes the initialization of a local static thread-safe, so the first callers may come
    // from several threads at once.
    static TContainerRegistry registry;
    return registry;
}

// One container opened on the base path unchanged, or `count` containers numbered from 0.
TContainerList OpenNumberedContainers(int32_t count, const wxFileName& basePath,
                                      const wxString& passPhrase, char letter)
{
    // A count of 1200 opens numbers 0 to 999; a count of 0 or less passes through and gives an
    // empty list.
    if (count > kMaximumContainersPerKind) {
        wxLogWarning("The game names %d containers of kind '%c'; only the first %d can be "
                     "addressed and are opened.",
                     static_cast<int>(count), letter, static_cast<int>(kMaximumContainersPerKind));
        count = kMaximumContainersPerKind;
    }
    TContainerList containers;
    for (int32_t number = 0; number < count; ++number) {
        auto container = std::make_shared<TComposedFile>();
        // A count of 3 opens numbers 0, 1 and 2, so "data.vs" becomes "data.vs000" to
        // "data.vs002"; a count of 1 passes -1, which leaves the extension alone. The result is
        // not checked: a container that failed to open still takes its place, because GetContainer
        // uses the number as the position in the list.
        container->Open(basePath, passPhrase, count == 1 ? -1 : number);
        containers.push_back(std::move(container));
    }
    return containers;
}

} // namespace

bool IsComposedFile(const wxFileName& path)
{
    TFile file;
    uint8_t magic[4];
    // OpenWindow does not compare the window with the file's size, so the count from Read is what
    // rules out a file shorter than four bytes, before the magic is compared.
    return file.OpenWindow(path, "", 0, sizeof magic) && file.Read(magic, sizeof magic) == 4 &&
           std::memcmp(magic, "ORV3", 4) == 0;
}

bool OpenMainContainer(const wxFileName& path, const wxString& passPhrase)
{
    // The file is read before the lock is taken, so lookups in other threads do not wait for the
    // disk.
    const bool composed = IsComposedFile(path);
    TContainerRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        registry.mainFileComposed = composed;
    }
    return registry.mainContainer->Open(path, passPhrase, -1);
}

bool IsMainFileComposed()
{
    TContainerRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.mainFileComposed;
}

TComposedFile& GetMainContainer()
{
    return *Registry().mainContainer;
}

void SetupContainers(const wxString& passPhrase, const TExtraContainers& containers)
{
    // A game run from a plain project file has no containers at all.
    if (!IsMainFileComposed()) {
        return;
    }
    TContainerRegistry& registry = Registry();
    // This kind has no list: whatever the positive count, the one container is reopened on the
    // path as it stands.
    if (containers.oCount > 0) {
        registry.oContainer->Open(containers.oPath, passPhrase, -1);
    }
    // The containers are opened before the lock is taken; readers keep using the old lists until
    // the new ones are swapped in.
    TContainerList s =
        OpenNumberedContainers(containers.sCount, containers.sBasePath, passPhrase, 's');
    TContainerList c =
        OpenNumberedContainers(containers.cCount, containers.cBasePath, passPhrase, 'c');
    TContainerList i =
        OpenNumberedContainers(containers.iCount, containers.iBasePath, passPhrase, 'i');
    // Declared after the three lists, the guard is destroyed before them, so the old containers
    // swapped into them are released with the lock already free. Keep this order.
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.sContainers.swap(s);
    registry.cContainers.swap(c);
    registry.iContainers.swap(i);
    if (containers.videoCount > 0) {
        registry.videoBasePath = containers.videoBasePath;
    }
}

void FreeContainers()
{
    // The swap leaves the registry's lists empty and moves the containers here; they are released
    // at the end of the function, after the lock.
    TContainerList s;
    TContainerList c;
    TContainerList i;
    TContainerRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        registry.sContainers.swap(s);
        registry.cContainers.swap(c);
        registry.iContainers.swap(i);
    }
}

bool OpenSavegameContainer(const wxFileName& path, const wxString& passPhrase)
{
    return Registry().savegameContainer->Open(path, passPhrase, -1);
}

std::shared_ptr<TComposedFile> GetContainer(const TParsedFileReference& reference)
{
    TContainerRegistry& registry = Registry();
    // Only the list's address is taken without the lock; its contents may be swapped by the main
    // thread and are read under the guard below.
    const TContainerList* list = nullptr;
    switch (reference.kind) {
    case eContainerMain:
        return registry.mainContainer;
    case eContainerSavegame:
        return registry.savegameContainer;
    case eContainerO:
        return registry.oContainer;
    case eContainerS:
        list = &registry.sContainers;
        break;
    case eContainerC:
        list = &registry.cContainers;
        break;
    case eContainerI:
        list = &registry.iContainers;
        break;
    default:
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(registry.lock);
    const int64_t count = static_cast<int64_t>(list->size());
    const int32_t number = reference.containerNumber;
    // With three containers, number 2 gives the last one, while 3 and -1 give null. The returned
    // pointer is copied before the guard unlocks, so a later swap cannot destroy the container
    // under the caller.
    if (number >= 0 && number < count) {
        return (*list)[static_cast<size_t>(number)];
    }
    // A lone container was opened with number -1, so -1 finds it here; number 0 finds it above.
    if (number == -1 && count == 1) {
        return list->front();
    }
    return nullptr;
}

bool OpenReferencedFile(TFile& file, const wxFileName& fileName)
{
    TParsedFileReference reference;
    if (ParseFileReference(fileName, reference)) {
        const std::shared_ptr<TComposedFile> container = GetContainer(reference);
        return container != nullptr && container->OpenEntry(file, fileName, reference.entryIndex);
    }
    // The plain path becomes the file's name here; for a reference, OpenEntry sets the name.
    file.SetName(fileName);
    return file.OpenRead(fileName);
}

bool LoadFileToMemory(TMemoryFile& memoryFile, const wxFileName& fileName)
{
    TParsedFileReference reference;
    if (ParseFileReference(fileName, reference)) {
        const std::shared_ptr<TComposedFile> container = GetContainer(reference);
        return container != nullptr &&
               container->LoadEntry(memoryFile, fileName, reference.entryIndex);
    }

    TFile file;
    if (!file.OpenRead(fileName)) {
        wxLogError("Could not open file '%s'", fileName.GetFullPath());
        return false;
    }
    const int64_t size = file.GetWindowLength();
    // The size is compared first because Allocate takes a signed 32-bit length; a larger one would
    // be changed by the cast.
    if (size > INT32_MAX || !memoryFile.Allocate(static_cast<int32_t>(size))) {
        wxLogError("Memory for memory file '%s' with length %lld could not be reserved",
                   fileName.GetFullPath(), static_cast<long long>(size));
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(size);
    uint8_t* bytes = memoryFile.GetBuffer();
    uint32_t total = 0;
    while (total < length) {
        const uint32_t count = file.Read(bytes + total, length - total);
        if (count == 0) {
            break;
        }
        total += count;
    }
    // Read gives 0 at the end of the file or on an error, for instance when the file shrank after
    // its size was taken. The partial contents are dropped so that they cannot pass for the whole
    // file.
    if (total < length) {
        memoryFile.Free();
        return false;
    }
    return true;
}

bool ExtractEntryToFile(const wxFileName& fileName, const wxFileName& nameGiver,
                        wxFileName& outFileName)
{
    TParsedFileReference reference;
    if (!ParseFileReference(fileName, reference)) {
        return false;
    }
    const std::shared_ptr<TComposedFile> container = GetContainer(reference);
    return container != nullptr && container->ExtractEntry(reference.entryIndex, outFileName,
                                                           nameGiver.GetName(), nameGiver.GetExt());
}

bool GetVideoFilePath(const wxFileName& fileName, wxFileName& outFileName)
{
    TParsedFileReference reference;
    // The number is part of a video file's extension, so -1, which stands for an unnumbered
    // container elsewhere, names no video.
    if (!ParseFileReference(fileName, reference) || reference.kind != eContainerVideo ||
        reference.containerNumber < 0) {
        return false;
    }
    wxFileName path;
    {
        TContainerRegistry& registry = Registry();
        std::lock_guard<std::mutex> guard(registry.lock);
        path = registry.videoBasePath;
    }
    // A base path that was never set is not OK.
    if (!path.IsOk()) {
        return false;
    }
    // Number 7 gives the extension "vv007". Whether that file exists is not checked here;
    // DecryptVideoFileHeader finds out by opening it.
    path.SetExt("vv" + FormatContainerNumber(reference.containerNumber));
    outFileName = path;
    return true;
}

bool DecryptVideoFileHeader(const wxFileName& fileName, wxFileName& outFileName,
                            const wxString& passPhrase, TMemoryBuffer& header)
{
    wxFileName path;
    if (!GetVideoFilePath(fileName, path)) {
        return false;
    }
    TFile file;
    if (!file.OpenRead(path)) {
        wxLogError("Could not open file '%s'", path.GetFullPath());
        return false;
    }
    file.ReadToBuffer(header, kScrambledHeaderSize);
    // The length is what was actually read, so for a file shorter than 300 bytes only those bytes
    // are unscrambled. The 0 places the piece at the start of the file, where the key begins.
    UnscrambleHeaderPiece(header.GetData(), header.GetLength(), 0, DeriveEncryptionKey(passPhrase));
    // Set only now, so a failure above leaves the caller's name unchanged.
    outFileName = path;
    return true;
}
