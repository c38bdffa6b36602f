/*
 * Runs Assimp on a path with one fixed set of steps and properties. ImportModelScene leaves a
 * plain path to Assimp's own file access; for a container reference it supplies a table of
 * callbacks. Assimp then calls OpenFile, which opens the file through OpenReferencedFile and wraps
 * it in an aiFile, reads and seeks through that, and ends with CloseFile, which frees both
 * objects. The callbacks share state only through the UserData pointers, so the name table must
 * outlive the import call.
 */
#include "graphics/ModelImport.h"

#include <algorithm>
#include <assimp/cfileio.h>
#include <assimp/cimport.h>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <cstring>
#include <string>
#include <wx/filename.h>

#include "storage/ContainerRegistry.h"
#include "storage/File.h"
#include "storage/FileReference.h"

// Ties the number in the header to Assimp's flags, so that a step or flag changed on one side
// alone stops the build.
static_assert(kModelImportSteps ==
              (aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
               aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_SplitLargeMeshes |
               aiProcess_LimitBoneWeights | aiProcess_ValidateDataStructure |
               aiProcess_ImproveCacheLocality | aiProcess_RemoveRedundantMaterials |
               aiProcess_SortByPType | aiProcess_FindDegenerates | aiProcess_FindInvalidData |
               aiProcess_GenUVCoords | aiProcess_TransformUVCoords | aiProcess_FindInstances |
               aiProcess_OptimizeMeshes));

namespace {

// The files Assimp opens while it reads a model stored in a container: the model itself under
// a name with its own extension, any other file by its name (a reference or a path on disk).
struct TReferenceFileSystem
{
    std::string alias;
    wxFileName reference;
};

struct TOpenFile
{
    TFile file;
};

TFile& FileOf(aiFile* file)
{
    return reinterpret_cast<TOpenFile*>(file->UserData)->file;
}

// Follows fread: the result counts whole items, not bytes. With size 4 and count 10, a source that
// ends after 37 bytes gives 37 / 4 = 9.
size_t ReadFile(aiFile* file, char* buffer, size_t size, size_t count)
{
    if (size == 0 || count == 0) {
        return 0;
    }
    TFile& source = FileOf(file);
    const size_t wanted = size * count / size == count ? size * count : SIZE_MAX;
    size_t done = 0;
    while (done < wanted) {
        // The lengths passed to Read are 32-bit, so a larger request goes in pieces of at most 1
        // GiB; a short piece ends the loop.
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(wanted - done, 1u << 30));
        const uint32_t read = source.Read(buffer + done, piece);
        done += read;
        if (read < piece) {
            break;
        }
    }
    return done / size;
}

size_t WriteFile(aiFile*, const char*, size_t, size_t)
{
    return 0;
}

size_t TellFile(aiFile* file)
{
    return static_cast<size_t>(FileOf(file).GetPosition());
}

size_t FileSize(aiFile* file)
{
    // A length of zero or below is reported as 0, since the cast would turn a negative one into a
    // huge size.
    const int64_t length = FileOf(file).GetWindowLength();
    return length > 0 ? static_cast<size_t>(length) : 0;
}

aiReturn SeekFile(aiFile* file, size_t offset, aiOrigin origin)
{
    if (origin != aiOrigin_SET && origin != aiOrigin_CUR && origin != aiOrigin_END) {
        return aiReturn_FAILURE;
    }
    TFile& source = FileOf(file);
    const int64_t length = source.GetWindowLength();
    // Assimp's offsets are unsigned, so from the end (as with fseek) they can only reach the
    // end itself.
    const uint64_t base = origin == aiOrigin_CUR   ? static_cast<uint64_t>(source.GetPosition())
                          : origin == aiOrigin_END ? static_cast<uint64_t>(length)
                                                   : 0;
    // Subtracting instead of adding keeps the sum from wrapping, and the first half makes the
    // subtraction valid. With length 100 and position 60, an offset of 40 from the current
    // position reaches the end and 41 fails.
    if (offset > static_cast<uint64_t>(length) || base > static_cast<uint64_t>(length) - offset) {
        return aiReturn_FAILURE;
    }
    source.Seek(static_cast<int64_t>(base + offset), 0);
    return aiReturn_SUCCESS;
}

void FlushFile(aiFile*) {}

aiFile* OpenFile(aiFileIO* system, const char* name, const char* mode)
{
    // Only reading is offered: a mode with w, a or + is refused, which matches WriteFile writing
    // nothing.
    if (name == nullptr || mode == nullptr || std::strpbrk(mode, "wa+") != nullptr) {
        return nullptr;
    }
    const auto* files = reinterpret_cast<const TReferenceFileSystem*>(system->UserData);
    auto open = std::make_unique<TOpenFile>();
    // Assimp asks for the model by the alias it was given, which must lead back to the full
    // reference; other names are used as they come.
    const wxFileName target =
        files->alias == name ? files->reference : wxFileName(wxString(name, wxConvFile));
    if (!OpenReferencedFile(open->file, target)) {
        return nullptr;
    }
    auto* file = new aiFile{};
    file->ReadProc = ReadFile;
    file->WriteProc = WriteFile;
    file->TellProc = TellFile;
    file->FileSizeProc = FileSize;
    file->SeekProc = SeekFile;
    file->FlushProc = FlushFile;
    // Ownership passes to the aiFile here; before that, a failed open deletes the object through
    // the unique_ptr.
    file->UserData = reinterpret_cast<aiUserData>(open.release());
    return file;
}

void CloseFile(aiFileIO*, aiFile* file)
{
    if (file != nullptr) {
        delete reinterpret_cast<TOpenFile*>(file->UserData);
        delete file;
    }
}

// The property store of every import, released with the object.
class TImportProperties
{
public:
    TImportProperties() : m_store(aiCreatePropertyStore())
    {
        aiSetImportPropertyInteger(m_store, AI_CONFIG_IMPORT_TER_MAKE_UVS, 1);
        // Normals are smoothed only across faces up to 80 degrees apart, so sharper edges stay
        // hard.
        aiSetImportPropertyFloat(m_store, AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 80.0f);
        // Points and lines are dropped: only triangles are drawn.
        aiSetImportPropertyInteger(m_store, AI_CONFIG_PP_SBP_REMOVE,
                                   aiPrimitiveType_POINT | aiPrimitiveType_LINE);
        aiSetImportPropertyInteger(m_store, AI_CONFIG_GLOB_MEASURE_TIME, 1);
    }
    ~TImportProperties() { aiReleasePropertyStore(m_store); }
    // A copy would release the same store twice.
    TImportProperties(const TImportProperties&) = delete;
    TImportProperties& operator=(const TImportProperties&) = delete;

    const aiPropertyStore* Get() const { return m_store; }

private:
    aiPropertyStore* m_store;
};

} // namespace

void TModelSceneRelease::operator()(const aiScene* scene) const
{
    aiReleaseImport(scene);
}

TModelScenePtr ImportModelScene(const wxString& path)
{
    const TImportProperties properties;
    const wxFileName fileName(path);
    TParsedFileReference reference;
    if (!ParseFileReference(fileName, reference)) {
        return TModelScenePtr(aiImportFileExWithProperties(
            static_cast<const char*>(path.fn_str()), kModelImportSteps, nullptr, properties.Get()));
    }
    // Assimp chooses its reader by the extension; the reference's suffix would hide it.
    TReferenceFileSystem files;
    files.reference = fileName;
    wxFileName alias(fileName);
    // An extension of obj#3 becomes obj, while files.reference keeps the whole text for OpenFile.
    alias.SetExt(fileName.GetExt().BeforeFirst('#'));
    files.alias = static_cast<const char*>(alias.GetFullPath().fn_str());
    aiFileIO system{};
    system.OpenProc = OpenFile;
    system.CloseProc = CloseFile;
    system.UserData = reinterpret_cast<aiUserData>(&files);
    return TModelScenePtr(aiImportFileExWithProperties(files.alias.c_str(), kModelImportSteps,
                                                       &system, properties.Get()));
}
