#pragma once

#include <map>
#include <optional>
#include <string>

namespace sp {

/// One value of a property list's dictionary: its element name ("real", "integer", "string",
/// "true", "false") and its text.
struct PlistValue {
    std::string element;
    std::string text;
};

using PlistDict = std::map<std::string, PlistValue>;

/// Reads the top-level <dict> of the XML property list at `path` (inside <plist>, or the root
/// itself). Nothing, with `error` set, when the file cannot be read or holds no <dict>. Each
/// backend that builds the engine brings an XML reader for it.
std::optional<PlistDict> readPlistDict(const std::string& path, std::string& error);

} // namespace sp
