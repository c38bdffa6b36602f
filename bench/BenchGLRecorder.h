// Records the OpenGL calls that the player issues while it paints a frame, with copies of the
// client memory they read, and issues them again in order through the same entry points, with
// no engine code in between. This program defines the GL 1.x entry points and SDL's buffer swap
// itself (each forwards to the library's own), and the recorder puts its own functions into
// GLEW's pointers while it records, so it sees every call the renderer makes. Queries are
// forwarded but not recorded: they draw nothing. Main thread only; one recorder records at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TGLRecorder
{
public:
    // What a recorded frame consists of.
    struct TSummary
    {
        int64_t calls = 0;
        int64_t immediatePrimitives = 0; // glBegin ... glEnd
        int64_t immediateQuads = 0;      // of those, GL_QUADS
        int64_t elementDraws = 0;        // glDrawElements
        int64_t arrayDraws = 0;          // glDrawArrays
        int64_t blits = 0;
        int64_t textureBinds = 0;
        int64_t distinctTextures = 0;
        int64_t stateChanges = 0; // enables, disables, blend functions, matrices, viewports
        int64_t uploads = 0;      // texture images
        int64_t swaps = 0;
        int64_t skippedQueries = 0;
        std::map<std::string, int64_t> callsByName;
        std::map<std::string, int64_t> queriesByName;
    };

    TGLRecorder();
    // Stops a recording that is still running.
    ~TGLRecorder();
    TGLRecorder(const TGLRecorder&) = delete;
    TGLRecorder& operator=(const TGLRecorder&) = delete;

    // Drops the calls recorded before and records from now on. False when another recorder is
    // recording or GLEW is not initialised.
    bool Start();
    // Stops recording; GLEW's pointers are the library's again.
    void Stop();

    // False when the recording cannot be replayed as it was issued (an object was created or
    // deleted, or a draw read client memory whose pointer was set before the recording);
    // GetProblem says why.
    bool IsReplayable() const;
    const std::string& GetProblem() const;

    size_t GetCallCount() const;
    // The entry point's name of a recorded call ("glBegin", "SDL_GL_SwapWindow"); null past the
    // end.
    const char* GetCallName(size_t index) const;
    // Issues the recorded calls from begin up to end (the whole recording by default).
    void Replay() const;
    void Replay(size_t begin, size_t end) const;
    // The calls of the 3D model's off-screen render: from the first use of a shader program up to
    // and including the blit that resolves its multisampled framebuffer. False without one.
    bool FindModelRender(size_t& begin, size_t& end) const;
    TSummary Summarise() const;

    // The calls, the client arrays they point at and what went wrong (BenchGLRecorder.cpp).
    struct TState;

private:
    std::unique_ptr<TState> m_state;
};
