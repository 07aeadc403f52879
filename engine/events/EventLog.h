#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace sp {

/// Builds the fields of one JSON event line.
class JsonFields {
public:
    JsonFields& str(std::string_view key, std::string_view value);
    JsonFields& null(std::string_view key);
    JsonFields& num(std::string_view key, double value);
    JsonFields& integer(std::string_view key, long long value);
    JsonFields& boolean(std::string_view key, bool value);
    /// A value already written as JSON.
    JsonFields& raw(std::string_view key, std::string_view json);
    const std::string& text() const { return m_text; }

    static std::string quote(std::string_view s);
    /// At most three decimals, trailing zeros dropped, no negative zero.
    static std::string number(double value);

private:
    void key(std::string_view k);
    std::string m_text;
};

/// Prints the runner's events, one JSON object a line, flushed as it is printed.
class EventLog {
public:
    EventLog(std::ostream& out, std::function<double()> clock)
        : m_out(out), m_clock(std::move(clock)) {}
    void emit(std::string_view ev, const JsonFields& fields = {});

private:
    std::ostream& m_out;
    std::function<double()> m_clock;
};

} // namespace sp
