#include "platform/SteamLibrary.h"

#include <dlfcn.h>

TSteamLibrary::~TSteamLibrary()
{
    if (m_handle != nullptr) {
        dlclose(m_handle);
    }
}

bool TSteamLibrary::Load(const wxString& path, wxString& error)
{
    if (m_handle != nullptr) {
        dlclose(m_handle);
    }
    // An absolute path: a bare name would make the loader search the system's directories
    // instead of the file that was found.
    m_handle = dlopen(path.utf8_string().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? wxString::FromUTF8(reason) : wxString();
        return false;
    }
    return true;
}

void* TSteamLibrary::FindSymbol(const char* name) const
{
    return m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
}
