/*
 * Connects to Steam through a library loaded at run time, so the program also runs where that
 * library is absent. The constructor goes from library to client to user and then fetches the
 * interfaces, stopping at the first step that fails. The other methods look up their function by
 * name at each call and test it together with the interface they need, reporting failure by their
 * return value or doing nothing. Changes to stats and achievements end in StoreStats.
 */
#include "control/SteamSDK.h"

#include <string>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

// The client is asked for exactly these interface versions; the functions later called on the
// returned pointers have to expect the same ones.
constexpr const char* kUserStatsVersion = "STEAMUSERSTATS_INTERFACE_VERSION011";
constexpr const char* kRemoteStorageVersion = "STEAMREMOTESTORAGE_INTERFACE_VERSION008";
constexpr const char* kFriendsVersion = "SteamFriends013";

} // namespace

TSteamSDK::TSteamSDK(const wxString& directory)
{
    wxFileName file(directory, kSteamLibraryFileName);
    // The full path makes the loader take this very file, whatever the working directory or its
    // search order.
    file.MakeAbsolute();
    m_path = file.GetFullPath();
    // A missing file ends the construction without a log entry, unlike one that fails to load.
    if (!file.FileExists()) {
        return;
    }
    wxString reason;
    if (!m_library.Load(m_path, reason)) {
        wxLogError("Unable to load dll: %s", m_path);
        return;
    }
    wxLogInfo("Loaded steam library.");
    auto* init = m_library.Find<TSteamApiInit>("SteamAPI_Init");
    // Looked up before the initialisation, so the destructor's call depends only on whether this
    // function was found, not on how far the constructor got.
    m_shutdown = m_library.Find<TSteamApiShutdown>("SteamAPI_Shutdown");
    if (init == nullptr) {
        wxLogError("SteamAPI_Init not found in: %s", m_path);
        return;
    }
    if (!init()) {
        wxLogWarning("Failed to initialize Steam API.");
        return;
    }
    auto* client = m_library.Find<TSteamClient>("SteamClient");
    if (client == nullptr) {
        wxLogError("SteamClient not found in: %s", m_path);
        return;
    }
    m_client = client();
    if (m_client == nullptr) {
        wxLogInfo("Steam client not active.");
        return;
    }
    auto* getPipe = m_library.Find<TSteamGetPipe>("SteamAPI_GetHSteamPipe");
    auto* getUser = m_library.Find<TSteamGetUser>("SteamAPI_GetHSteamUser");
    m_pipe = getPipe != nullptr ? getPipe() : -1;
    m_user = getUser != nullptr ? getUser() : -1;
    if (m_pipe == -1 || m_user == -1) {
        wxLogInfo("Steam: No connection possible");
        return;
    }
    // Gives null when the library lacks the accessor. The three interfaces are fetched
    // independently, so one that is missing does not disable the methods of the others.
    const auto get = [this](const char* name, const char* version) -> void* {
        auto* getInterface = m_library.Find<TSteamGetInterface>(name);
        return getInterface != nullptr ? getInterface(m_client, m_user, m_pipe, version) : nullptr;
    };
    m_userStats = get(steam_flat::kGetUserStats, kUserStatsVersion);
    m_remoteStorage = get(steam_flat::kGetRemoteStorage, kRemoteStorageVersion);
    m_friends = get(steam_flat::kGetFriends, kFriendsVersion);
}

// The body runs before the members are destroyed, so m_library still exists while its function is
// called.
TSteamSDK::~TSteamSDK()
{
    if (m_shutdown != nullptr) {
        m_shutdown();
    }
}

int32_t TSteamSDK::GetStat(const wxString& name)
{
    auto* get = m_library.Find<TSteamGetStat>(steam_flat::kGetStat);
    if (m_userStats == nullptr || name.empty() || get == nullptr) {
        return -1;
    }
    // A stat whose value is -1 cannot be told from a failed read.
    int32_t value = -1;
    // The temporary UTF-8 string lives until the end of the full expression, so its pointer stays
    // valid during the call.
    return get(m_userStats, name.utf8_string().c_str(), &value) ? value : -1;
}

bool TSteamSDK::SetStat(const wxString& name, int32_t value)
{
    auto* set = m_library.Find<TSteamSetStat>(steam_flat::kSetStat);
    if (m_userStats == nullptr || name.empty() || set == nullptr ||
        !set(m_userStats, name.utf8_string().c_str(), value)) {
        return false;
    }
    // True needs both the change and the storing to succeed; after false the new value may be set
    // but not stored.
    return StoreStats();
}

bool TSteamSDK::ResetAllStats(bool achievementsToo)
{
    auto* reset = m_library.Find<TSteamResetAllStats>(steam_flat::kResetAllStats);
    if (m_userStats == nullptr || reset == nullptr || !reset(m_userStats, achievementsToo)) {
        return false;
    }
    return StoreStats();
}

bool TSteamSDK::GetAchievement(const wxString& name)
{
    auto* get = m_library.Find<TSteamGetAchievement>(steam_flat::kGetAchievement);
    if (m_userStats == nullptr || name.empty() || get == nullptr) {
        return false;
    }
    bool achieved = false;
    // False means either not achieved or not readable.
    return get(m_userStats, name.utf8_string().c_str(), &achieved) && achieved;
}

bool TSteamSDK::SetAchievement(const wxString& name)
{
    auto* set = m_library.Find<TSteamNamedOperation>(steam_flat::kSetAchievement);
    if (m_userStats == nullptr || name.empty() || set == nullptr ||
        !set(m_userStats, name.utf8_string().c_str())) {
        return false;
    }
    return StoreStats();
}

bool TSteamSDK::ClearAchievement(const wxString& name)
{
    auto* clear = m_library.Find<TSteamNamedOperation>(steam_flat::kClearAchievement);
    if (m_userStats == nullptr || name.empty() || clear == nullptr ||
        !clear(m_userStats, name.utf8_string().c_str())) {
        return false;
    }
    return StoreStats();
}

void TSteamSDK::DeleteCloudFile(const wxString& name)
{
    auto* remove = m_library.Find<TSteamNamedOperation>(steam_flat::kFileDelete);
    if (m_remoteStorage == nullptr || name.empty() || remove == nullptr) {
        return;
    }
    // Only a refused deletion is logged; without cloud storage or a name the method returns
    // silently.
    if (!remove(m_remoteStorage, name.utf8_string().c_str())) {
        wxLogWarning("Delete savegame from steam cloud failed");
    }
}

bool TSteamSDK::OpenWebPage(const wxString& address)
{
    auto* open = m_library.Find<TSteamOpenWebPage>(steam_flat::kOpenWebPage);
    if (m_friends == nullptr || open == nullptr) {
        return false;
    }
    open(m_friends, address.utf8_string().c_str(), 0);
    // Reports only that the request was handed over, not that a page opened.
    return true;
}

bool TSteamSDK::StoreStats()
{
    auto* store = m_library.Find<TSteamStoreStats>(steam_flat::kStoreStats);
    // Passes m_userStats on untested, as the changing methods come here only after testing it
    // themselves.
    return store != nullptr && store(m_userStats);
}
