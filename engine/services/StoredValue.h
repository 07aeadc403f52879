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

} // namespace sp
