/*
 * Keeps the settings in the browser's storage as records of key, type and text. The constructor
 * reads them all once into the cache of the base class, and `saveAll` writes the given values back
 * in the same form. Both sides must agree on the type names and number formats, or a saved value
 * is skipped at the next start.
 */
#include "web/WebSettingsStore.h"

#include "services/StoredValue.h"
#include "web/Browser.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sp::web {

namespace {

// The whole text must be a number that fits an int: "-5" passes, while "", "12a" and "99999999999"
// do not.
std::optional<int> parseInt(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return n;
}

std::optional<float> parseFloat(const std::string& text) {
    // `strtod` reads nothing from an empty text and stops at its end, which the check below would
    // accept as 0.
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // `strtod` also accepts "inf" and "nan", and a double can exceed a float's range, where the
    // cast would be undefined.
    if (end != text.c_str() + text.size() || !std::isfinite(d) || std::fabs(d) > 3.4e38) {
        return std::nullopt;
    }
    return static_cast<float>(d);
}

} // namespace

WebSettingsStore::WebSettingsStore(Logger& log) : CachedSettingsStore(log) {
    for (const browser::StoredValue& v : browser::loadStore()) {
        std::optional<Value> value;
        if (v.type == "int") {
            if (auto n = parseInt(v.value)) {
                value = *n;
            }
        } else if (v.type == "float") {
            if (auto f = parseFloat(v.value)) {
                value = *f;
            }
        } else if (v.type == "bool" && (v.value == "0" || v.value == "1")) {
            value = v.value == "1";
        }
        // An unknown type or unreadable text costs only that one value; the others still load. The
        // log shows at most 32 characters of it.
        if (value) {
            holdSaved(v.key, *value);
        } else {
            logger().log(LogPriority::Error, "store",
                         "skipped the unreadable stored value of " + v.key + " (" + v.type + ":" +
                             v.value.substr(0, 32) + ")");
        }
    }
}

bool WebSettingsStore::saveAll(const std::vector<StoredValue>& values, std::string& problem) {
    std::vector<browser::StoredValue> records;
    records.reserve(values.size());
    for (const StoredValue& entry : values) {
        browser::StoredValue& record = records.emplace_back();
        record.key = entry.key;
        if (const int* n = std::get_if<int>(&entry.value)) {
            record.type = "int";
            record.value = std::to_string(*n);
        } else if (const float* f = std::get_if<float>(&entry.value)) {
            char buffer[32];
            // Nine significant digits are enough to read back the very same float: 0.1f is written
            // as 0.100000001.
            std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(*f));
            record.type = "float";
            record.value = buffer;
        } else {
            record.type = "bool";
            record.value = std::get<bool>(entry.value) ? "1" : "0";
        }
    }
    if (browser::storeValues(records)) {
        return true;
    }
    problem = "the browser refused the write (storage full or switched off)";
    return false;
}

std::string WebSettingsStore::keepCopy() {
    const std::string name = browser::keepStoreCopy();
    // An empty name means no copy was kept, and it is returned as it is so that the caller can
    // tell.
    return name.empty() ? name : storeName() + ", as " + name;
}

} // namespace sp::web
