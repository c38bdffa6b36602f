/*
 * Captures GL calls as they pass through forwarding functions and issues them again later. A
 * wrapper, either a C function defined here or a TGlewEntry::Call placed in GLEW's table, hands
 * its arguments to Note while g_recording is set and then forwards to the library. Note stores a
 * TGLCall holding the argument tuple, copied client memory and a ReplayCall instance that knows
 * the types. Vertex memory is copied only at a draw, which reveals how much is read. Replay
 * belongs after Stop, because the GL 1.x wrappers it goes through would otherwise append to the
 * recording being replayed.
 */
#include "BenchGLRecorder.h"

#include <GL/glew.h>
#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <new>
#include <set>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// One recorded call: the entry point, its arguments and the client memory it reads.
struct TGLCall
{
    // Note's static_assert rejects a signature whose tuple is larger than this. The six doubles of
    // glOrtho take 48 bytes.
    static constexpr size_t kArgumentBytes = 80;

    // Points at a string literal made by the entry macros, so nothing owns or frees it.
    const char* name = nullptr;
    // For GL 1.x entries this is the wrapper defined below; for GLEW entries it is the library
    // pointer that was in the table before the swap.
    void* function = nullptr;
    // The ReplayCall instance for this signature, the only place that still knows the types behind
    // function and arguments.
    void (*replay)(const TGLCall&) = nullptr;
    // The first two integer arguments, for the summary (texture names, programs, modes).
    int64_t key0 = 0;
    // glBindTexture has its texture name here, since the target comes first; Summarise counts
    // distinct textures from it.
    int64_t key1 = 0;
    // Holds a std::tuple of the call's exact parameter types, built in place by Note and read back
    // by ReplayCall.
    alignas(std::max_align_t) unsigned char arguments[kArgumentBytes];
    // Replaces the pointer argument when not empty.
    std::vector<uint8_t> data;
};

namespace {

// How a call is recorded.
enum class TKind
{
    // The arguments alone are enough to repeat the call.
    Plain,
    Query,        // forwarded only
    Create,       // makes or deletes an object: a replay could not issue it again
    Uniform3,     // (location, count, const float*)
    Uniform4,     // (location, count, const float*)
    Matrix4,      // (location, count, transpose, const float*)
    LoadMatrix,   // (const float*)
    TexEnvVector, // (target, name, const float*)
    TexImage1D,
    TexImage2D,
    TexSubImage2D,
    CompressedImage2D,
    EnableAttribute,
    DisableAttribute,
    EnableClient,
    DisableClient,
    AttributePointer,        // (index, size, type, normalised, stride, pointer)
    IntegerAttributePointer, // (index, size, type, stride, pointer)
    VertexPointer,           // (size, type, stride, pointer)
    TexCoordPointer,
    ColorPointer,
    DrawArrays,
    DrawElements,
};

// Larger than any argument count here, so the index test in ReplayCall fails and no argument is
// replaced.
constexpr size_t kNoData = 99;

// Gives the zero-based position of the pointer argument that ReplayCall swaps for the copy. In
// glTexImage2D eight arguments precede pixels, hence 8. A new kind with client data needs a case
// here as well as a branch in Note.
constexpr size_t DataIndexOf(TKind kind)
{
    switch (kind) {
    case TKind::Uniform3:
    case TKind::Uniform4:
    case TKind::TexEnvVector:
        return 2;
    case TKind::Matrix4:
    case TKind::VertexPointer:
    case TKind::TexCoordPointer:
    case TKind::ColorPointer:
    case TKind::DrawElements:
        return 3;
    case TKind::LoadMatrix:
        return 0;
    case TKind::TexImage1D:
    case TKind::CompressedImage2D:
        return 7;
    case TKind::TexImage2D:
    case TKind::TexSubImage2D:
        return 8;
    case TKind::AttributePointer:
        return 5;
    case TKind::IntegerAttributePointer:
        return 4;
    // DrawArrays lands here too: the memory it reads is attached to the earlier pointer calls, not
    // to the draw.
    default:
        return kNoData;
    }
}

// Keys of the fixed-function client arrays beside the attribute indices.
constexpr int64_t kVertexArray = -1;
constexpr int64_t kTexCoordArray = -2;
constexpr int64_t kColorArray = -3;
// The remaining client states share this key. No pointer entry uses it, so a draw while it is
// enabled marks the recording as not replayable.
constexpr int64_t kOtherClientArray = -4;

int64_t ClientArrayKey(GLenum array)
{
    switch (array) {
    case GL_VERTEX_ARRAY:
        return kVertexArray;
    case GL_TEXTURE_COORD_ARRAY:
        return kTexCoordArray;
    case GL_COLOR_ARRAY:
        return kColorArray;
    default:
        return kOtherClientArray;
    }
}

// Zero means a type without a fixed size in this table, such as the packed pixel types; ImageBytes
// turns that into a failure.
int64_t TypeBytes(GLenum type)
{
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
        return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return 4;
    case GL_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

// Multiplied by TypeBytes to get the size of a texel: GL_RGB with GL_UNSIGNED_BYTE gives 3 * 1 = 3
// bytes. Zero marks an unknown format.
int64_t ComponentCount(GLenum format)
{
    switch (format) {
    case GL_RGBA:
    case GL_BGRA:
        return 4;
    case GL_RGB:
    case GL_BGR:
        return 3;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
        return 2;
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED:
    case GL_DEPTH_COMPONENT:
        return 1;
    default:
        return 0;
    }
}

// A client array as the recording saw it last.
struct TClientArray
{
    bool enabled = false;
    int64_t pointerCall = -1; // the recorded call that set the pointer; -1 before the recording
    // The caller's own memory, not a copy. It is read at the next draw, so it has to be valid
    // then, just as GL requires.
    const uint8_t* pointer = nullptr;
    // Size of one element without padding: three GL_FLOAT components give 12.
    int64_t elementBytes = 0;
    // Kept as passed; 0 means tightly packed, and CopyArrays puts elementBytes in its place.
    int64_t stride = 0;
};

} // namespace

// What one recording collects. Start clears all of it but swappedPointers, which Stop empties once
// the pointers are back in place.
struct TGLRecorder::TState
{
    // A deque grows at its end without moving the calls already stored or the tuples built inside
    // them. TClientArray::pointerCall is an index into it.
    std::deque<TGLCall> calls;
    // Keyed by vertex attribute index, or by the negative constants above for the fixed-function
    // arrays.
    std::map<int64_t, TClientArray> arrays;
    std::map<std::string, int64_t> queries;
    std::string problem;
    // The address of a GLEW table slot and the library pointer it held before the swap.
    std::vector<std::pair<void**, void*>> swappedPointers;

    // Keeps the first reason only. Recording carries on, but a non-empty problem makes
    // IsReplayable false until the next Start.
    void Fail(const std::string& why)
    {
        if (problem.empty()) {
            problem = why;
        }
    }

    // Makes sure the copies of the enabled client arrays hold the elements up to last.
    void CopyArrays(int64_t last)
    {
        for (auto& [key, array] : arrays) {
            if (!array.enabled) {
                continue;
            }
            // Without a recorded pointer call there is no TGLCall to attach the copy to, and a
            // replay would read whatever pointer happens to be set.
            if (array.pointerCall < 0) {
                Fail("a draw read a client array whose pointer was set before the recording");
                continue;
            }
            const int64_t stride = array.stride != 0 ? array.stride : array.elementBytes;
            // The last element counts without its padding, which may lie beyond the caller's
            // buffer. With last 3, stride 32 and 12-byte elements this is 3 * 32 + 12 = 108, not
            // 128.
            const size_t needed = static_cast<size_t>(last * stride + array.elementBytes);
            // The copy belongs to the call that set the pointer, because that is the argument a
            // replay has to redirect.
            std::vector<uint8_t>& copy = calls[static_cast<size_t>(array.pointerCall)].data;
            const size_t common = std::min(copy.size(), needed);
            // GL reads the array at the time of the draw, but one pointer call has a single copy.
            // If the bytes already copied differ now, one copy cannot serve both draws.
            if (common > 0 && std::memcmp(copy.data(), array.pointer, common) != 0) {
                Fail("a client array changed between two draws without a new pointer");
            }
            // The copy only grows: after a draw that needed 108 bytes, one that needs 60 is
            // compared and leaves it alone.
            if (copy.size() < needed) {
                copy.assign(array.pointer, array.pointer + needed);
            }
        }
    }
};

namespace {

// The running recording, or null when the wrappers should just forward. It is global because the
// wrappers are plain functions with no object to ask.
TGLRecorder::TState* g_recording = nullptr;

template <typename F> F LibraryFunction(const char* name)
{
    // RTLD_NEXT starts the search after this program, so it finds the library's function. An
    // ordinary lookup could return the wrapper of the same name, which would then call itself.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Turns the untyped TGLCall back into a typed call. Note takes the address of the instance that
// matches the signature and the data position.
template <size_t DataIndex, typename R, typename... A> void ReplayCall(const TGLCall& call)
{
    using TArguments = std::tuple<A...>;
    // A copy is changed rather than the recorded tuple, so a call can be replayed any number of
    // times.
    TArguments values = *std::launder(reinterpret_cast<const TArguments*>(call.arguments));
    // Has to be decided at compile time: with kNoData, std::tuple_element_t would not compile.
    if constexpr (DataIndex < sizeof...(A)) {
        // Empty data keeps the recorded pointer, for example the null pixels of a glTexImage2D
        // that only allocates storage.
        if (!call.data.empty()) {
            using TPointer = std::tuple_element_t<DataIndex, TArguments>;
            std::get<DataIndex>(values) =
                static_cast<TPointer>(static_cast<const void*>(call.data.data()));
        }
    }
    std::apply(reinterpret_cast<R (*)(A...)>(call.function), values);
}

// The value of an argument as a key of the summary, or 0 for one that is not an integer.
template <typename T> int64_t KeyOf(const T& value)
{
    if constexpr (std::is_integral_v<T>) {
        return static_cast<int64_t>(value);
    } else {
        return 0;
    }
}

// Yields 0 for a call with too few arguments, such as glEnd, so Note can ask any signature for
// both keys.
template <size_t Index, typename TArguments> int64_t KeyAt(const TArguments& values)
{
    if constexpr (Index < std::tuple_size_v<TArguments>) {
        return KeyOf(std::get<Index>(values));
    } else {
        return 0;
    }
}

// A null source or a size that is not positive leaves data empty, and ReplayCall then passes the
// pointer as it was recorded.
void CopyBytes(TGLCall& call, const void* source, int64_t bytes)
{
    if (source != nullptr && bytes > 0) {
        const auto* first = static_cast<const uint8_t*>(source);
        call.data.assign(first, first + bytes);
    }
}

// Bytes of an image of width x height texels as GL unpacks it from client memory.
int64_t ImageBytes(TGLRecorder::TState& state, int64_t width, int64_t height, GLenum format,
                   GLenum type)
{
    // Asks the library directly. Going through this program's glGetIntegerv while recording would
    // count these as queries of the renderer.
    static const auto getIntegerv = LibraryFunction<void (*)(GLenum, GLint*)>("glGetIntegerv");
    // This and the row length start at GL's initial values.
    GLint alignment = 4;
    GLint rowLength = 0;
    getIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    getIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    const int64_t texel = ComponentCount(format) * TypeBytes(type);
    // The size below assumes rows of exactly width texels and a known texel size; anything else
    // fails the recording instead of copying a wrong amount.
    if (texel == 0 || rowLength != 0 || alignment <= 0) {
        state.Fail("a texture image came in a layout the recording does not copy");
        return 0;
    }
    // Rounds a row up to the unpack alignment: 5 GL_RGB byte texels are 15 bytes, and with
    // alignment 4 the row takes (15 + 3) / 4 * 4 = 16.
    const int64_t row = (width * texel + alignment - 1) / alignment * alignment;
    // The last row has no padding, so bytes past the caller's image are not read. Three of the
    // rows above need 16 * 2 + 15 = 47 bytes.
    return width <= 0 || height <= 0 ? 0 : row * (height - 1) + width * texel;
}

// Stores one call before it is forwarded. Kind selects the branch at compile time, so the tuple
// positions used in a branch must fit the parameter order of the entries declared with that kind.
// Callers test g_recording first, because it is dereferenced here.
template <TKind Kind, typename R, typename... A, typename TGiven>
void Note(const char* name, R (*function)(A...), const TGiven& given)
{
    TGLRecorder::TState& state = *g_recording;
    using TArguments = std::tuple<A...>;
    // Converts to the function's exact parameter types, the layout that ReplayCall casts the
    // stored bytes back to.
    const TArguments values(given);
    if constexpr (Kind == TKind::Query) {
        ++state.queries[name];
    } else if constexpr (Kind == TKind::Create) {
        // Nothing is stored, but the wrapper still forwards the call, so the program being
        // recorded behaves as usual.
        state.Fail(std::string(name) + " made or deleted a GL object");
    } else {
        static_assert(sizeof(TArguments) <= TGLCall::kArgumentBytes);
        // TGLCall holds the tuple as raw bytes and never runs its destructor.
        static_assert(std::is_trivially_destructible_v<TArguments>);
        // Taken before the call is appended, so it is the position of the new call; the pointer
        // kinds below keep it as pointerCall.
        const int64_t index = static_cast<int64_t>(state.calls.size());
        TGLCall& call = state.calls.emplace_back();
        call.name = name;
        call.function = reinterpret_cast<void*>(function);
        call.replay = &ReplayCall<DataIndexOf(Kind), R, A...>;
        call.key0 = KeyAt<0>(values);
        call.key1 = KeyAt<1>(values);
        new (call.arguments) TArguments(values);

        if constexpr (Kind == TKind::Uniform3 || Kind == TKind::Uniform4) {
            const int64_t components = Kind == TKind::Uniform3 ? 3 : 4;
            // glUniform4fv with a count of 2 copies 2 * 4 * 4 = 32 bytes.
            CopyBytes(call, std::get<2>(values),
                      int64_t{std::get<1>(values)} * components * int64_t{sizeof(GLfloat)});
        } else if constexpr (Kind == TKind::Matrix4) {
            // A matrix is 16 floats, 64 bytes, and count tells how many follow one another.
            CopyBytes(call, std::get<3>(values),
                      int64_t{std::get<1>(values)} * 16 * int64_t{sizeof(GLfloat)});
        } else if constexpr (Kind == TKind::LoadMatrix) {
            CopyBytes(call, std::get<0>(values), 16 * int64_t{sizeof(GLfloat)});
        } else if constexpr (Kind == TKind::TexEnvVector) {
            // The environment colour is four floats; other names are taken to have a single value.
            const int64_t count = std::get<1>(values) == GL_TEXTURE_ENV_COLOR ? 4 : 1;
            CopyBytes(call, std::get<2>(values), count * int64_t{sizeof(GLfloat)});
        } else if constexpr (Kind == TKind::TexImage1D) {
            // Treated as an image of one row, so ImageBytes adds no alignment padding to the size.
            CopyBytes(call, std::get<7>(values),
                      ImageBytes(state, std::get<3>(values), 1, std::get<5>(values),
                                 std::get<6>(values)));
        } else if constexpr (Kind == TKind::TexImage2D) {
            CopyBytes(call, std::get<8>(values),
                      ImageBytes(state, std::get<3>(values), std::get<4>(values),
                                 std::get<6>(values), std::get<7>(values)));
        } else if constexpr (Kind == TKind::TexSubImage2D) {
            CopyBytes(call, std::get<8>(values),
                      ImageBytes(state, std::get<4>(values), std::get<5>(values),
                                 std::get<6>(values), std::get<7>(values)));
        } else if constexpr (Kind == TKind::CompressedImage2D) {
            // The caller passes the byte size of compressed data itself, so no layout has to be
            // worked out.
            CopyBytes(call, std::get<7>(values), std::get<6>(values));
        } else if constexpr (Kind == TKind::EnableAttribute || Kind == TKind::DisableAttribute) {
            // The call is already stored for replay; this only tracks which arrays a later draw
            // reads. An array seen here for the first time gets pointerCall -1.
            state.arrays[std::get<0>(values)].enabled = Kind == TKind::EnableAttribute;
        } else if constexpr (Kind == TKind::EnableClient || Kind == TKind::DisableClient) {
            state.arrays[ClientArrayKey(std::get<0>(values))].enabled = Kind == TKind::EnableClient;
        } else if constexpr (Kind == TKind::AttributePointer ||
                             Kind == TKind::IntegerAttributePointer) {
            // The integer form has no normalised argument, so its stride comes one place earlier.
            constexpr size_t strideIndex = Kind == TKind::AttributePointer ? 4 : 3;
            TClientArray& array = state.arrays[std::get<0>(values)];
            const GLint size = std::get<1>(values);
            // No memory is copied yet, since the call does not say how many elements will be read.
            // A new pointer call also starts a fresh copy, which is how the same buffer may be
            // refilled between draws.
            array.pointerCall = index;
            array.pointer = static_cast<const uint8_t*>(std::get<DataIndexOf(Kind)>(values));
            // GL_BGRA may stand in the size argument and means four components; its numeric value
            // must not enter the multiplication.
            array.elementBytes = (size == GL_BGRA ? 4 : size) * TypeBytes(std::get<2>(values));
            array.stride = std::get<strideIndex>(values);
        } else if constexpr (Kind == TKind::VertexPointer || Kind == TKind::TexCoordPointer ||
                             Kind == TKind::ColorPointer) {
            // The three fixed-function pointer calls share one parameter order, so only the key
            // differs.
            const int64_t key = Kind == TKind::VertexPointer     ? kVertexArray
                                : Kind == TKind::TexCoordPointer ? kTexCoordArray
                                                                 : kColorArray;
            TClientArray& array = state.arrays[key];
            array.pointerCall = index;
            array.pointer = static_cast<const uint8_t*>(std::get<3>(values));
            array.elementBytes = std::get<0>(values) * TypeBytes(std::get<1>(values));
            array.stride = std::get<2>(values);
        } else if constexpr (Kind == TKind::DrawArrays) {
            if (std::get<2>(values) > 0) {
                // The highest element read: first 4 and count 6 give 9. The copies still start at
                // element 0, because first is applied to the pointer again on replay.
                state.CopyArrays(int64_t{std::get<1>(values)} + std::get<2>(values) - 1);
            }
        } else if constexpr (Kind == TKind::DrawElements) {
            const GLsizei count = std::get<1>(values);
            const GLenum type = std::get<2>(values);
            const void* indices = std::get<3>(values);
            // The indices are attached to the draw itself, unlike the vertices: 6 indices of
            // GL_UNSIGNED_SHORT make 12 bytes.
            CopyBytes(call, indices, int64_t{count} * TypeBytes(type));
            // Stays -1 when no index is read, and the arrays are then left alone.
            int64_t last = -1;
            for (GLsizei i = 0; i < count && indices != nullptr; ++i) {
                int64_t value = 0;
                if (type == GL_UNSIGNED_INT) {
                    value = static_cast<const GLuint*>(indices)[i];
                } else if (type == GL_UNSIGNED_SHORT) {
                    value = static_cast<const GLushort*>(indices)[i];
                } else {
                    // GL accepts only three index types, so what remains is GL_UNSIGNED_BYTE.
                    value = static_cast<const GLubyte*>(indices)[i];
                }
                last = std::max(last, value);
            }
            // Indices 0, 1, 2, 2, 3, 0 give 3, so elements 0 to 3 of the enabled arrays are
            // needed, whatever the count.
            if (last >= 0) {
                state.CopyArrays(last);
            }
        }
    }
}

// A GLEW entry point: the pointer in GLEW's table, swapped for Call while recording.
template <auto* Slot, TKind Kind, typename F = std::remove_pointer_t<decltype(Slot)>>
struct TGlewEntry;

// The slot's address is a template argument, so a separate Call and separate statics exist for
// each table entry. A bare function pointer could not carry that context.
template <auto* Slot, TKind Kind, typename R, typename... A>
struct TGlewEntry<Slot, Kind, R (*)(A...)>
{
    static inline R (*original)(A...) = nullptr;
    static inline const char* name = nullptr;

    static R Call(A... arguments)
    {
        if (g_recording != nullptr) {
            // Passes original, not Call, so a replay of this entry goes straight to the library.
            Note<Kind>(name, original, std::tuple<A...>(arguments...));
        }
        return original(arguments...);
    }

    static void Install(const char* entryName, TGLRecorder::TState& state)
    {
        name = entryName;
        // Start admits one recording at a time and Stop restores the slots, so this cannot pick up
        // Call itself, which would then forward to itself endlessly.
        original = *Slot;
        // An entry point the driver lacks stays null, so code that tests the pointer still gets
        // the right answer.
        if (original != nullptr) {
            state.swappedPointers.emplace_back(reinterpret_cast<void**>(Slot),
                                               reinterpret_cast<void*>(original));
            *Slot = &Call;
        }
    }
};

// Needs a variable called state in scope. UseProgram becomes the slot __glewUseProgram and the
// name "glUseProgram", the spelling that FindModelRender and Summarise compare with.
#define ORV_GLEW_ENTRY(kind, name)                                                                 \
    TGlewEntry<&__glew##name, TKind::kind>::Install("gl" #name, state)

// A GLEW function missing from this list is called without being noticed, so a renderer that
// starts using another one needs a line here with a fitting kind.
void InstallGlewEntries(TGLRecorder::TState& state)
{
    ORV_GLEW_ENTRY(Plain, ActiveTexture);
    ORV_GLEW_ENTRY(Plain, ActiveTextureARB);
    ORV_GLEW_ENTRY(Plain, BindFramebufferEXT);
    ORV_GLEW_ENTRY(Plain, BindRenderbufferEXT);
    ORV_GLEW_ENTRY(Plain, BlitFramebufferEXT);
    ORV_GLEW_ENTRY(Plain, Uniform1f);
    ORV_GLEW_ENTRY(Plain, Uniform1i);
    ORV_GLEW_ENTRY(Plain, UseProgram);
    ORV_GLEW_ENTRY(Plain, MultiTexCoord2fARB);
    ORV_GLEW_ENTRY(Uniform3, Uniform3fv);
    ORV_GLEW_ENTRY(Uniform4, Uniform4fv);
    ORV_GLEW_ENTRY(Matrix4, UniformMatrix4fv);
    ORV_GLEW_ENTRY(EnableAttribute, EnableVertexAttribArray);
    ORV_GLEW_ENTRY(DisableAttribute, DisableVertexAttribArray);
    ORV_GLEW_ENTRY(AttributePointer, VertexAttribPointer);
    ORV_GLEW_ENTRY(IntegerAttributePointer, VertexAttribIPointer);
    ORV_GLEW_ENTRY(IntegerAttributePointer, VertexAttribIPointerEXT);
    ORV_GLEW_ENTRY(CompressedImage2D, CompressedTexImage2D);
    ORV_GLEW_ENTRY(Query, CheckFramebufferStatusEXT);
    ORV_GLEW_ENTRY(Query, GetAttribLocation);
    ORV_GLEW_ENTRY(Query, GetUniformLocation);
    ORV_GLEW_ENTRY(Query, GetProgramiv);
    ORV_GLEW_ENTRY(Query, GetShaderiv);
    ORV_GLEW_ENTRY(Query, GetVertexAttribiv);
    ORV_GLEW_ENTRY(Query, IsShader);
    ORV_GLEW_ENTRY(Query, IsProgram);
    ORV_GLEW_ENTRY(Create, AttachShader);
    ORV_GLEW_ENTRY(Create, CompileShader);
    ORV_GLEW_ENTRY(Create, CreateProgram);
    ORV_GLEW_ENTRY(Create, CreateShader);
    ORV_GLEW_ENTRY(Create, DeleteProgram);
    ORV_GLEW_ENTRY(Create, DeleteShader);
    ORV_GLEW_ENTRY(Create, LinkProgram);
    ORV_GLEW_ENTRY(Create, ShaderSource);
    ORV_GLEW_ENTRY(Create, GenFramebuffersEXT);
    ORV_GLEW_ENTRY(Create, GenRenderbuffersEXT);
    ORV_GLEW_ENTRY(Create, DeleteFramebuffersEXT);
    ORV_GLEW_ENTRY(Create, DeleteRenderbuffersEXT);
    ORV_GLEW_ENTRY(Create, FramebufferRenderbufferEXT);
    ORV_GLEW_ENTRY(Create, FramebufferTexture2DEXT);
    ORV_GLEW_ENTRY(Create, RenderbufferStorageEXT);
    ORV_GLEW_ENTRY(Create, RenderbufferStorageMultisampleEXT);
}

#undef ORV_GLEW_ENTRY

} // namespace

// The GL 1.x entry points and SDL's buffer swap of this program: each forwards to the library's
// own and, while a recording runs, notes the call first. They are resolved once, at their first
// call; the player and the replay reach the library through them alike.
#define ORV_GL_ENTRY(kind, result, name, parameters, arguments)                                    \
    extern "C" result GLAPIENTRY name parameters                                                   \
    {                                                                                              \
        static const auto library = LibraryFunction<decltype(&name)>(#name);                       \
        if (g_recording != nullptr) {                                                              \
            Note<TKind::kind>(#name, &name, std::make_tuple arguments);                            \
        }                                                                                          \
        return library arguments;                                                                  \
    }

// The last macro argument is used twice, for the recorded tuple and for the forwarded call, so it
// must name the parameters in order. An empty list gives an empty tuple. GLAPIENTRY is redefined
// before the final entry so that the same macro can define SDL_GL_SwapWindow with SDL's calling
// convention.
ORV_GL_ENTRY(Plain, void, glBegin, (GLenum mode), (mode))
ORV_GL_ENTRY(Plain, void, glEnd, (void), ())
ORV_GL_ENTRY(Plain, void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
ORV_GL_ENTRY(Plain, void, glBlendFunc, (GLenum source, GLenum destination), (source, destination))
ORV_GL_ENTRY(Plain, void, glClear, (GLbitfield mask), (mask))
ORV_GL_ENTRY(Plain, void, glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a),
             (r, g, b, a))
ORV_GL_ENTRY(Plain, void, glClearDepth, (GLclampd depth), (depth))
ORV_GL_ENTRY(Plain, void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
ORV_GL_ENTRY(Plain, void, glColor4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))
ORV_GL_ENTRY(Plain, void, glCullFace, (GLenum mode), (mode))
ORV_GL_ENTRY(Plain, void, glDepthFunc, (GLenum function), (function))
ORV_GL_ENTRY(Plain, void, glDisable, (GLenum cap), (cap))
ORV_GL_ENTRY(Plain, void, glEnable, (GLenum cap), (cap))
ORV_GL_ENTRY(Plain, void, glFrontFace, (GLenum mode), (mode))
ORV_GL_ENTRY(Plain, void, glHint, (GLenum target, GLenum mode), (target, mode))
ORV_GL_ENTRY(Plain, void, glLineStipple, (GLint factor, GLushort pattern), (factor, pattern))
ORV_GL_ENTRY(Plain, void, glLineWidth, (GLfloat width), (width))
ORV_GL_ENTRY(Plain, void, glLoadIdentity, (void), ())
ORV_GL_ENTRY(Plain, void, glMatrixMode, (GLenum mode), (mode))
ORV_GL_ENTRY(Plain, void, glOrtho,
             (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearZ,
              GLdouble farZ),
             (left, right, bottom, top, nearZ, farZ))
ORV_GL_ENTRY(Plain, void, glPixelStorei, (GLenum name, GLint value), (name, value))
ORV_GL_ENTRY(Plain, void, glPolygonMode, (GLenum face, GLenum mode), (face, mode))
ORV_GL_ENTRY(Plain, void, glPopMatrix, (void), ())
ORV_GL_ENTRY(Plain, void, glPushMatrix, (void), ())
ORV_GL_ENTRY(Plain, void, glReadBuffer, (GLenum mode), (mode))
ORV_GL_ENTRY(Plain, void, glShadeModel, (GLenum mode), (mode))
ORV_GL_ENTRY(Plain, void, glTexCoord2d, (GLdouble s, GLdouble t), (s, t))
ORV_GL_ENTRY(Plain, void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t))
ORV_GL_ENTRY(Plain, void, glTexEnvi, (GLenum target, GLenum name, GLint value),
             (target, name, value))
ORV_GL_ENTRY(Plain, void, glTexParameteri, (GLenum target, GLenum name, GLint value),
             (target, name, value))
ORV_GL_ENTRY(Plain, void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
ORV_GL_ENTRY(Plain, void, glVertex2d, (GLdouble x, GLdouble y), (x, y))
ORV_GL_ENTRY(Plain, void, glVertex2f, (GLfloat x, GLfloat y), (x, y))
ORV_GL_ENTRY(Plain, void, glVertex2i, (GLint x, GLint y), (x, y))
ORV_GL_ENTRY(Plain, void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
ORV_GL_ENTRY(Plain, void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height),
             (x, y, width, height))
ORV_GL_ENTRY(EnableClient, void, glEnableClientState, (GLenum array), (array))
ORV_GL_ENTRY(DisableClient, void, glDisableClientState, (GLenum array), (array))
ORV_GL_ENTRY(LoadMatrix, void, glLoadMatrixf, (const GLfloat* matrix), (matrix))
ORV_GL_ENTRY(TexEnvVector, void, glTexEnvfv, (GLenum target, GLenum name, const GLfloat* values),
             (target, name, values))
ORV_GL_ENTRY(TexImage1D, void, glTexImage1D,
             (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border,
              GLenum format, GLenum type, const void* pixels),
             (target, level, internalFormat, width, border, format, type, pixels))
ORV_GL_ENTRY(TexImage2D, void, glTexImage2D,
             (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
              GLint border, GLenum format, GLenum type, const void* pixels),
             (target, level, internalFormat, width, height, border, format, type, pixels))
ORV_GL_ENTRY(TexSubImage2D, void, glTexSubImage2D,
             (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
              GLenum format, GLenum type, const void* pixels),
             (target, level, x, y, width, height, format, type, pixels))
ORV_GL_ENTRY(VertexPointer, void, glVertexPointer,
             (GLint size, GLenum type, GLsizei stride, const void* pointer),
             (size, type, stride, pointer))
ORV_GL_ENTRY(TexCoordPointer, void, glTexCoordPointer,
             (GLint size, GLenum type, GLsizei stride, const void* pointer),
             (size, type, stride, pointer))
ORV_GL_ENTRY(ColorPointer, void, glColorPointer,
             (GLint size, GLenum type, GLsizei stride, const void* pointer),
             (size, type, stride, pointer))
ORV_GL_ENTRY(DrawArrays, void, glDrawArrays, (GLenum mode, GLint first, GLsizei count),
             (mode, first, count))
ORV_GL_ENTRY(DrawElements, void, glDrawElements,
             (GLenum mode, GLsizei count, GLenum type, const void* indices),
             (mode, count, type, indices))
ORV_GL_ENTRY(Query, GLenum, glGetError, (void), ())
ORV_GL_ENTRY(Query, void, glGetFloatv, (GLenum name, GLfloat* values), (name, values))
ORV_GL_ENTRY(Query, void, glGetIntegerv, (GLenum name, GLint* values), (name, values))
ORV_GL_ENTRY(Query, const GLubyte*, glGetString, (GLenum name), (name))
ORV_GL_ENTRY(Query, GLboolean, glIsEnabled, (GLenum cap), (cap))
ORV_GL_ENTRY(Query, void, glGetTexImage,
             (GLenum target, GLint level, GLenum format, GLenum type, void* pixels),
             (target, level, format, type, pixels))
ORV_GL_ENTRY(Query, void, glGetTexLevelParameteriv,
             (GLenum target, GLint level, GLenum name, GLint* values),
             (target, level, name, values))
ORV_GL_ENTRY(Query, void, glReadPixels,
             (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
              void* pixels),
             (x, y, width, height, format, type, pixels))
ORV_GL_ENTRY(Create, void, glGenTextures, (GLsizei count, GLuint* names), (count, names))
ORV_GL_ENTRY(Create, void, glDeleteTextures, (GLsizei count, const GLuint* names), (count, names))

#undef GLAPIENTRY
#define GLAPIENTRY SDLCALL
ORV_GL_ENTRY(Plain, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))

#undef ORV_GL_ENTRY

TGLRecorder::TGLRecorder() : m_state(std::make_unique<TState>()) {}

// Otherwise g_recording would keep pointing at the destroyed state and the next GL call would
// write into it.
TGLRecorder::~TGLRecorder()
{
    Stop();
}

bool TGLRecorder::Start()
{
    // glGetVertexAttribiv is called through GLEW's table further down, so the table has to be
    // filled first.
    if (g_recording != nullptr || __glewUseProgram == nullptr) {
        return false;
    }
    TState& state = *m_state;
    // The old recording is dropped here and not in Stop, so it can be replayed and summarised
    // after it has ended.
    state.calls.clear();
    state.arrays.clear();
    state.queries.clear();
    state.problem.clear();
    // Arrays left enabled by earlier frames: a draw that reads one must set its pointer first.
    for (const GLenum array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY}) {
        // g_recording is still null, so the queries made here and below are only forwarded and do
        // not show up in the counts.
        state.arrays[ClientArrayKey(array)].enabled = glIsEnabled(array) == GL_TRUE;
    }
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint index = 0; index < attributes; ++index) {
        GLint enabled = 0;
        glGetVertexAttribiv(static_cast<GLuint>(index), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        state.arrays[index].enabled = enabled != 0;
    }
    // Comes after the state queries; g_recording is set last, once the table is complete.
    InstallGlewEntries(state);
    g_recording = &state;
    return true;
}

void TGLRecorder::Stop()
{
    // Makes a second Stop harmless and keeps the destructor of an idle recorder from ending the
    // recording of another.
    if (g_recording != m_state.get()) {
        return;
    }
    g_recording = nullptr;
    for (const auto& [slot, original] : m_state->swappedPointers) {
        *slot = original;
    }
    m_state->swappedPointers.clear();
}

bool TGLRecorder::IsReplayable() const
{
    return m_state->problem.empty();
}

// The reference is into the recorder's state: it is empty after a good recording and its text
// changes with the next Start.
const std::string& TGLRecorder::GetProblem() const
{
    return m_state->problem;
}

size_t TGLRecorder::GetCallCount() const
{
    return m_state->calls.size();
}

const char* TGLRecorder::GetCallName(size_t index) const
{
    return index < m_state->calls.size() ? m_state->calls[index].name : nullptr;
}

// Does not consult IsReplayable; that is up to the caller. GL is left in whatever state the
// recorded calls produce.
void TGLRecorder::Replay() const
{
    for (const TGLCall& call : m_state->calls) {
        call.replay(call);
    }
}

// Calls before begin are not issued, so the GL state and array pointers they set must already be
// in place.
void TGLRecorder::Replay(size_t begin, size_t end) const
{
    const std::deque<TGLCall>& calls = m_state->calls;
    // Clamping end first and then begin to end makes a bad range empty. With 5 calls, (3, 99)
    // issues calls 3 and 4, and (7, 9) issues none.
    end = std::min(end, calls.size());
    for (auto call = calls.begin() + static_cast<std::ptrdiff_t>(std::min(begin, end));
         call != calls.begin() + static_cast<std::ptrdiff_t>(end); ++call) {
        call->replay(*call);
    }
}

// Only a result of true makes both outputs valid: begin is already written when a program is used
// but no blit follows.
bool TGLRecorder::FindModelRender(size_t& begin, size_t& end) const
{
    const std::deque<TGLCall>& calls = m_state->calls;
    bool started = false;
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string_view name = calls[i].name;
        // Program 0 means that no shader is in use, so such a call does not start the range.
        if (!started && name == "glUseProgram" && calls[i].key0 != 0) {
            begin = i;
            started = true;
        } else if (started && name == "glBlitFramebufferEXT") {
            // One past the blit, matching the half-open range that Replay takes.
            end = i + 1;
            return true;
        }
    }
    return false;
}

// Sorts the calls by name in one pass. A call adds to at most one of the categories; one that fits
// none, such as glVertex2f, appears only in calls and callsByName.
TGLRecorder::TSummary TGLRecorder::Summarise() const
{
    static const std::set<std::string_view> kStateChanges = {
        "glEnable",        "glDisable",       "glBlendFunc",        "glMatrixMode",
        "glLoadIdentity",  "glOrtho",         "glViewport",         "glBindFramebufferEXT",
        "glUseProgram",    "glPolygonMode",   "glCullFace",         "glDepthFunc",
        "glClearColor",    "glLineWidth",     "glPushMatrix",       "glPopMatrix",
        "glLoadMatrixf",   "glTranslatef",    "glTexEnvi",          "glTexEnvfv",
        "glTexParameteri", "glActiveTexture", "glActiveTextureARB", "glShadeModel"};
    static const std::set<std::string_view> kUploads = {
        "glTexImage1D", "glTexImage2D", "glTexSubImage2D", "glCompressedTexImage2D"};
    TSummary summary;
    std::set<int64_t> textures;
    for (const TGLCall& call : m_state->calls) {
        const std::string_view name = call.name;
        ++summary.calls;
        ++summary.callsByName[call.name];
        if (name == "glBegin") {
            ++summary.immediatePrimitives;
            // The first argument of glBegin is the primitive mode.
            if (call.key0 == GL_QUADS) {
                ++summary.immediateQuads;
            }
        } else if (name == "glDrawElements") {
            ++summary.elementDraws;
        } else if (name == "glDrawArrays") {
            ++summary.arrayDraws;
        } else if (name == "glBlitFramebufferEXT") {
            ++summary.blits;
        } else if (name == "glBindTexture") {
            ++summary.textureBinds;
            // Texture 0, when bound, counts as a distinct name too.
            textures.insert(call.key1);
        } else if (name == "SDL_GL_SwapWindow") {
            ++summary.swaps;
        } else if (kStateChanges.count(name) != 0) {
            ++summary.stateChanges;
        } else if (kUploads.count(name) != 0) {
            ++summary.uploads;
        }
    }
    summary.distinctTextures = static_cast<int64_t>(textures.size());
    for (const auto& [name, count] : m_state->queries) {
        summary.skippedQueries += count;
    }
    summary.queriesByName = m_state->queries;
    return summary;
}
