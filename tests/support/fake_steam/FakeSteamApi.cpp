// A stand-in for the Steam API library, built as libsteam_api.so for the tests. It exports the
// entry points the player looks up and answers as the environment says:
//   ORV_FAKE_STEAM_BRANCH        "init-fails", "no-client", "no-pipe", "no-friends" or empty for
//                                a client with all interfaces,
//   ORV_FAKE_STEAM_STATS         "name=value,..." the statistics that exist,
//   ORV_FAKE_STEAM_ACHIEVEMENTS  "name=0|1,..." the achievements that exist and their states,
//   ORV_FAKE_STEAM_FILES         "name,..." the cloud files that exist,
//   ORV_FAKE_STEAM_LOG           a file each call is appended to as one line.
// Builds with FAKE_STEAM_WITHOUT_INIT or FAKE_STEAM_WITHOUT_CLIENT leave that entry point out.
// Test code only; one thread.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// The addresses of these four integers serve as the interface pointers given to the caller, and
// the integers themselves are not read. Entry points that take a self compare it with the address
// they expect, so a pointer to another interface shows up in the result or in the log.
int g_userStats;
int g_remoteStorage;
int g_friends;
int g_client;

// A statistic exists when its name is a key here. Only SteamAPI_Init adds keys, so getting or
// setting a name outside the list fails instead of creating it.
std::map<std::string, int32_t>& Stats()
{
    static std::map<std::string, int32_t> stats;
    return stats;
}

std::map<std::string, bool>& Achievements()
{
    static std::map<std::string, bool> achievements;
    return achievements;
}

std::set<std::string>& Files()
{
    static std::set<std::string> files;
    return files;
}

// An unset variable and an empty one give the same result. The null check is needed because
// building a std::string from a null pointer is undefined.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void Log(const std::string& line)
{
    const std::string path = Environment("ORV_FAKE_STEAM_LOG");
    if (path.empty()) {
        return;
    }
    // The file is opened for appending and closed again for each line, so a line can be read from
    // it as soon as the call that logged it returns. If the file cannot be opened, the line is
    // dropped.
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// The variable is read at each call, so a changed branch takes effect at the next entry point that
// asks. An unset variable matches none of the names.
bool Branch(const char* name)
{
    return Environment("ORV_FAKE_STEAM_BRANCH") == name;
}

// Calls fn(name, value) for each "name=value" (or "name") of the comma-separated list.
template <typename TFunction> void ForEachEntry(const std::string& list, TFunction fn)
{
    std::stringstream stream(list);
    std::string entry;
    // For "kills=3,,wins" this calls fn("kills", "3") and fn("wins", ""), skipping the empty
    // entry. Only the first equals sign splits, so "a=b=c" gives the value "b=c". An empty list
    // makes no call.
    while (std::getline(stream, entry, ',')) {
        const size_t equals = entry.find('=');
        if (!entry.empty()) {
            fn(entry.substr(0, equals),
               equals == std::string::npos ? std::string() : entry.substr(equals + 1));
        }
    }
}

// Shared by the three interface getters. The version is logged but not checked. A user or pipe of
// -1 gives null, so the "no-pipe" branch leaves a caller that passes its pipe on without
// interfaces.
void* Interface(const char* kind, void* self, int32_t user, int32_t pipe, const char* version,
                void* answer)
{
    Log(std::string(kind) + " " + version);
    return self == &g_client && user != -1 && pipe != -1 ? answer : nullptr;
}

} // namespace

extern "C" {

#ifndef FAKE_STEAM_WITHOUT_INIT
__attribute__((visibility("default"))) bool SteamAPI_Init()
{
    Log("SteamAPI_Init");
    // The tables are emptied first, so each initialization starts from the environment and drops
    // what earlier calls set or deleted.
    Stats().clear();
    Achievements().clear();
    Files().clear();
    ForEachEntry(Environment("ORV_FAKE_STEAM_STATS"),
                 [](const std::string& name, const std::string& value) {
                     // A statistic listed without a value exists with 0, because strtol returns 0
                     // for an empty text.
                     Stats()[name] = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
                 });
    ForEachEntry(Environment("ORV_FAKE_STEAM_ACHIEVEMENTS"),
                 [](const std::string& name, const std::string& value) {
                     Achievements()[name] = value == "1";
                 });
    ForEachEntry(Environment("ORV_FAKE_STEAM_FILES"),
                 [](const std::string& name, const std::string&) { Files().insert(name); });
    // The tables are filled even when the branch makes the initialization fail.
    return !Branch("init-fails");
}
#endif

__attribute__((visibility("default"))) void SteamAPI_Shutdown()
{
    // Leaves the tables as they are; they change back only at the next SteamAPI_Init.
    Log("SteamAPI_Shutdown");
}

#ifndef FAKE_STEAM_WITHOUT_CLIENT
__attribute__((visibility("default"))) void* SteamClient()
{
    Log("SteamClient");
    return Branch("no-client") ? nullptr : &g_client;
}
#endif

__attribute__((visibility("default"))) int32_t SteamAPI_GetHSteamPipe()
{
    Log("SteamAPI_GetHSteamPipe");
    return Branch("no-pipe") ? -1 : 1;
}

__attribute__((visibility("default"))) int32_t SteamAPI_GetHSteamUser()
{
    Log("SteamAPI_GetHSteamUser");
    return 2;
}

__attribute__((visibility("default"))) void*
SteamAPI_ISteamClient_GetISteamUserStats(void* self, int32_t user, int32_t pipe,
                                         const char* version)
{
    return Interface("GetISteamUserStats", self, user, pipe, version, &g_userStats);
}

__attribute__((visibility("default"))) void*
SteamAPI_ISteamClient_GetISteamRemoteStorage(void* self, int32_t user, int32_t pipe,
                                             const char* version)
{
    return Interface("GetISteamRemoteStorage", self, user, pipe, version, &g_remoteStorage);
}

__attribute__((visibility("default"))) void*
SteamAPI_ISteamClient_GetISteamFriends(void* self, int32_t user, int32_t pipe, const char* version)
{
    // The null answer passes through Interface, so the request is still logged in the "no-friends"
    // branch.
    return Interface("GetISteamFriends", self, user, pipe, version,
                     Branch("no-friends") ? nullptr : &g_friends);
}

__attribute__((visibility("default"))) bool
SteamAPI_ISteamUserStats_GetStatInt32(void* self, const char* name, int32_t* value)
{
    // Logging comes before the checks, so failed calls appear in the log too. The name must not be
    // null, since it is appended to a string.
    Log(std::string("GetStat ") + name);
    const auto found = Stats().find(name);
    // On failure the caller's value stays untouched.
    if (self != &g_userStats || found == Stats().end()) {
        return false;
    }
    *value = found->second;
    return true;
}

__attribute__((visibility("default"))) bool
SteamAPI_ISteamUserStats_SetStatInt32(void* self, const char* name, int32_t value)
{
    Log(std::string("SetStat ") + name + " " + std::to_string(value));
    const auto found = Stats().find(name);
    if (self != &g_userStats || found == Stats().end()) {
        return false;
    }
    // Writing through the iterator changes the existing entry, so a later GetStat returns the new
    // value.
    found->second = value;
    return true;
}

__attribute__((visibility("default"))) bool
SteamAPI_ISteamUserStats_ResetAllStats(void* self, bool achievements)
{
    Log(std::string("ResetAllStats ") + (achievements ? "1" : "0"));
    // The names stay in the map and only their values become 0, so the statistics still exist
    // after a reset.
    for (auto& stat : Stats()) {
        stat.second = 0;
    }
    if (achievements) {
        for (auto& achievement : Achievements()) {
            achievement.second = false;
        }
    }
    return self == &g_userStats;
}

__attribute__((visibility("default"))) bool
SteamAPI_ISteamUserStats_GetAchievement(void* self, const char* name, bool* achieved)
{
    Log(std::string("GetAchievement ") + name);
    const auto found = Achievements().find(name);
    if (self != &g_userStats || found == Achievements().end()) {
        return false;
    }
    *achieved = found->second;
    return true;
}

__attribute__((visibility("default"))) bool
SteamAPI_ISteamUserStats_SetAchievement(void* self, const char* name)
{
    Log(std::string("SetAchievement ") + name);
    const auto found = Achievements().find(name);
    if (self != &g_userStats || found == Achievements().end()) {
        return false;
    }
    found->second = true;
    return true;
}

__attribute__((visibility("default"))) bool
SteamAPI_ISteamUserStats_ClearAchievement(void* self, const char* name)
{
    Log(std::string("ClearAchievement ") + name);
    const auto found = Achievements().find(name);
    if (self != &g_userStats || found == Achievements().end()) {
        return false;
    }
    found->second = false;
    return true;
}

__attribute__((visibility("default"))) bool SteamAPI_ISteamUserStats_StoreStats(void* self)
{
    Log("StoreStats");
    // Nothing is stored: setters take effect in the maps at once, and this call only leaves its
    // line in the log.
    return self == &g_userStats;
}

__attribute__((visibility("default"))) bool
SteamAPI_ISteamRemoteStorage_FileDelete(void* self, const char* name)
{
    Log(std::string("FileDelete ") + name);
    // The interface is compared first, so a wrong one erases nothing. Deleting the same file twice
    // succeeds once, as erase then finds no entry and returns 0.
    return self == &g_remoteStorage && Files().erase(name) == 1;
}

__attribute__((visibility("default"))) void
SteamAPI_ISteamFriends_ActivateGameOverlayToWebPage(void* self, const char* address, int32_t mode)
{
    // The function returns nothing, so a wrong interface can be reported only through the log
    // line.
    Log(std::string("OpenWebPage ") + address + " " + std::to_string(mode) +
        (self == &g_friends ? "" : " on a wrong interface"));
}

} // extern "C"
