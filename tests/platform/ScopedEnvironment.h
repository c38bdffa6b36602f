// Sets or removes an environment variable for the length of a test and puts the old value back
// afterwards. Main thread only.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class TScopedEnvironment
{
public:
    // A missing value removes the variable.
    TScopedEnvironment(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        Set(value);
    }
    ~TScopedEnvironment() { Set(m_old); }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value) {
            ::setenv(m_name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }

    std::string m_name;
    std::optional<std::string> m_old;
};
