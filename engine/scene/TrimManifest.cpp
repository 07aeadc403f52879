#include "scene/TrimManifest.h"

#include "base/Log.h"

#include <fstream>
#include <sstream>

namespace sp {

TrimManifest TrimManifest::read(const std::string& path, Logger& log) {
    TrimManifest manifest;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string name, extra;
        long w = 0, h = 0, left = -1, top = -1, storedW = 0, storedH = 0;
        fields >> name >> w >> h >> left >> top;
        bool ok = !fields.fail();
        const bool stretched = ok && (fields >> storedW);
        if (stretched) {
            ok = (fields >> storedH) && storedW > 0 && storedH > 0;
        } else {
            ok = ok && fields.eof(); // nothing after `top`
        }
        fields.clear();
        // Five values: a part cut out of the picture. With the stored size, the part may also
        // reach beyond the picture's box: scenery a full-screen background keeps for the margins
        // of screens of other shapes.
        const bool inside =
            stretched ? left + storedW > 0 && top + storedH > 0 : left >= 0 && top >= 0;
        ok = ok && !(fields >> extra) && w > 0 && h > 0 && inside && left < w && top < h;
        if (!ok) {
            log.log(LogPriority::Error, "assets",
                    std::string(kFileName) + ":" + std::to_string(number) +
                        ": expected 'name full-width full-height left top [stored-width "
                        "stored-height]', got '" +
                        line + "'");
            continue;
        }
        Entry entry{{static_cast<float>(w), static_cast<float>(h)},
                    {static_cast<float>(left), static_cast<float>(top)},
                    std::nullopt};
        if (stretched) {
            entry.storedSize = Size{static_cast<float>(storedW), static_cast<float>(storedH)};
        }
        manifest.m_entries[name] = entry;
    }
    return manifest;
}

const TrimManifest::Entry* TrimManifest::find(const std::string& picture) const {
    auto it = m_entries.find(picture);
    return it == m_entries.end() ? nullptr : &it->second;
}

} // namespace sp
