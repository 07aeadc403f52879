#pragma once

#include <optional>
#include <string>

namespace sp {

class Logger;

/// Turns asset names into paths inside the assets directory, and nowhere else.
class AssetResolver {
public:
    AssetResolver(std::string assetsDir, Logger& log) : m_dir(std::move(assetsDir)), m_log(log) {}

    /// The path of `name`, or nothing (logged) for a name that would leave the directory:
    /// empty, absolute, or with a ".." component.
    std::optional<std::string> resolve(const std::string& name) const;
    const std::string& directory() const { return m_dir; }

private:
    std::string m_dir;
    Logger& m_log;
};

} // namespace sp
