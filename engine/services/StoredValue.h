#pragma once

#include <string>
#include <variant>

namespace sp {

/// One entry of a settings store: its key and its typed value.
struct StoredValue {
    std::string key;
    std::variant<int, float, bool> value;

    bool operator==(const StoredValue&) const = default;
};

/// `key`'s value in `values` (a map of keys to such variants) read as T: the default when the key
/// is absent or holds another type, as every store reads.
template <typename T, typename Map>
T readStored(const Map& values, const std::string& key, T defaultValue) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

} // namespace sp
