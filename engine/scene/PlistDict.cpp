/*
 * Flattens the top-level dictionary of an XML property list into a map from key to element name
 * and text, using pugixml.
 */
#include "scene/PlistDict.h"

#include <pugixml.hpp>

namespace sp {

std::optional<PlistDict> readPlistDict(const std::string& path, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        error = parsed.description();
        return std::nullopt;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        dict = doc.child("dict");
    }
    if (!dict) {
        error = "holds no <dict>";
        return std::nullopt;
    }
    PlistDict values;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // The value is the node right after its key. An element such as <true/> has a name but
        // empty text, and a repeated key keeps its last value.
        const pugi::xml_node value = key.next_sibling();
        values[key.child_value()] = {value.name(), value.child_value()};
    }
    return values;
}

} // namespace sp
