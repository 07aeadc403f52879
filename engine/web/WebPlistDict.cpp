// The web build reads property lists with the browser's XML parser.
#include "scene/PlistDict.h"
#include "web/Browser.h"

namespace sp {

std::optional<PlistDict> readPlistDict(const std::string& path, std::string& error) {
    const auto records = web::browser::plistRecords(path, error);
    if (!records) {
        return std::nullopt;
    }
    PlistDict values;
    for (const std::vector<std::string>& r : *records) {
        if (r.size() == 3) {
            values[r[0]] = {r[1], r[2]};
        }
    }
    return values;
}

} // namespace sp
