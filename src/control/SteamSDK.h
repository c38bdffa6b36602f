// TSteamSDK reports the game's statistics and achievements to Steam, deletes cloud savegames and
// opens web pages in the Steam overlay, through the Steam API library when the start directory
// holds it and a Steam client runs. Without them every operation answers its failure value and
// the game plays on. The master control owns the one object for the whole run. Main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "platform/SteamLibrary.h"

class TSteamSDK
{
public:
    // Loads and starts the library "libsteam_api.so" of the directory, when that file exists
    // (silently nothing when not), and obtains the three interfaces; each problem is logged once.
    explicit TSteamSDK(const wxString& directory);
    // Shuts the library down when its shutdown entry was found, then unloads it.
    virtual ~TSteamSDK();
    TSteamSDK(const TSteamSDK&) = delete;
    TSteamSDK& operator=(const TSteamSDK&) = delete;

    // The user-statistics interface was obtained.
    bool IsInitialized() const { return m_userStats != nullptr; }
    // The integer statistic; -1 without the interface or when the library refuses.
    int32_t GetStat(const wxString& name);
    // The changes store the statistics after they succeeded and answer the store's result;
    // false without the interface, for an empty name or when the library refuses.
    bool SetStat(const wxString& name, int32_t value);
    bool ResetAllStats(bool achievementsToo);
    // Whether the achievement is set; false without the interface or on failure.
    bool GetAchievement(const wxString& name);
    bool SetAchievement(const wxString& name);
    bool ClearAchievement(const wxString& name);
    // Deletes the file from the cloud; a failure is logged as a warning and otherwise ignored.
    void DeleteCloudFile(const wxString& name);
    // Opens the page in the overlay; false only without the friends interface.
    bool OpenWebPage(const wxString& address);

private:
    // Stores the statistics after a successful change.
    bool StoreStats();

    TSteamLibrary m_library;
    wxString m_path;
    TSteamApiShutdown* m_shutdown = nullptr;
    void* m_client = nullptr;
    void* m_userStats = nullptr;
    void* m_remoteStorage = nullptr;
    void* m_friends = nullptr;
    TSteamHandle m_pipe = -1;
    TSteamHandle m_user = -1;
};
