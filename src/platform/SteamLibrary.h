// The Steam API library, loaded at run time from one absolute path when its file exists. Only its
// C entry points are used, each looked up by name: the five of the library's start and end and
// of the client, and the flat functions of the user statistics, remote storage and friends
// interfaces (one exported function per operation, the interface pointer first). The library's
// C++ object layout is never called through. The library stays loaded as long as the object
// lives. Main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

// The library's handles of a connection: the pipe and the user, -1 when there is none.
using TSteamHandle = int32_t;

extern "C" {
// The five entry points of the library.
using TSteamApiInit = bool();
using TSteamApiShutdown = void();
using TSteamClient = void*();
using TSteamGetPipe = TSteamHandle();
using TSteamGetUser = TSteamHandle();
// The client's interfaces by version: (client, user, pipe, version) -> interface or null.
using TSteamGetInterface = void*(void*, TSteamHandle, TSteamHandle, const char*);
// User statistics.
using TSteamGetStat = bool(void*, const char*, int32_t*);
using TSteamSetStat = bool(void*, const char*, int32_t);
using TSteamResetAllStats = bool(void*, bool);
using TSteamGetAchievement = bool(void*, const char*, bool*);
using TSteamNamedOperation = bool(void*, const char*);
using TSteamStoreStats = bool(void*);
// Friends: the overlay's web page, with the overlay's default mode 0.
using TSteamOpenWebPage = void(void*, const char*, int32_t);
}

// The library's file name on this platform.
inline constexpr const char* kSteamLibraryFileName = "libsteam_api.so";

class TSteamLibrary
{
public:
    TSteamLibrary() = default;
    ~TSteamLibrary();
    TSteamLibrary(const TSteamLibrary&) = delete;
    TSteamLibrary& operator=(const TSteamLibrary&) = delete;

    // Loads the library of the absolute path; false with the loader's reason in error.
    bool Load(const wxString& path, wxString& error);
    bool IsLoaded() const { return m_handle != nullptr; }
    // The exported function of the name, or null.
    template <typename TFunction> TFunction* Find(const char* name) const
    {
        return reinterpret_cast<TFunction*>(FindSymbol(name));
    }

private:
    void* FindSymbol(const char* name) const;

    void* m_handle = nullptr;
};

// The names of the flat functions.
namespace steam_flat {
inline constexpr const char* kGetUserStats = "SteamAPI_ISteamClient_GetISteamUserStats";
inline constexpr const char* kGetRemoteStorage = "SteamAPI_ISteamClient_GetISteamRemoteStorage";
inline constexpr const char* kGetFriends = "SteamAPI_ISteamClient_GetISteamFriends";
inline constexpr const char* kGetStat = "SteamAPI_ISteamUserStats_GetStatInt32";
inline constexpr const char* kSetStat = "SteamAPI_ISteamUserStats_SetStatInt32";
inline constexpr const char* kResetAllStats = "SteamAPI_ISteamUserStats_ResetAllStats";
inline constexpr const char* kGetAchievement = "SteamAPI_ISteamUserStats_GetAchievement";
inline constexpr const char* kSetAchievement = "SteamAPI_ISteamUserStats_SetAchievement";
inline constexpr const char* kClearAchievement = "SteamAPI_ISteamUserStats_ClearAchievement";
inline constexpr const char* kStoreStats = "SteamAPI_ISteamUserStats_StoreStats";
inline constexpr const char* kFileDelete = "SteamAPI_ISteamRemoteStorage_FileDelete";
inline constexpr const char* kOpenWebPage = "SteamAPI_ISteamFriends_ActivateGameOverlayToWebPage";
} // namespace steam_flat
