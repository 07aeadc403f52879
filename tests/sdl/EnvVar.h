/*
 * Sets a variable, or unsets it for a null value, and restores the former state when it goes.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace sp::sdltest {

/// Sets an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied, because setenv may invalidate the pointer from getenv.
            m_old = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Not copied: the name must outlive this object.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace sp::sdltest
