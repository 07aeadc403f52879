#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace sptest {

/// A parsed JSON value, enough to read the runner's event lines.
struct Json {
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json>;
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        value;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    bool has(const std::string& key) const;
    const Json& operator[](const std::string& key) const;
    const Json& operator[](std::size_t index) const;
    std::size_t size() const;
    double num() const;
    bool boolean() const;
    const std::string& str() const;
    const Array& array() const;

    /// Throws std::runtime_error on malformed input.
    static Json parse(const std::string& text);
};

} // namespace sptest
