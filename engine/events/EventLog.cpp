/*
 * Writes events as JSON lines. The setters of `JsonFields` append to one string and return the
 * builder, so calls chain and fields keep the order of the calls; `emit` then wraps that text in
 * an object, behind the time and the event name.
 */
#include "events/EventLog.h"

#include "base/Utf8.h"

#include <cmath>
#include <cstdio>

namespace sp {

std::string JsonFields::quote(std::string_view s) {
    std::string out = "\"";
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.front());
        // Measured before the switch: only a one-byte character can match a case below, and a
        // longer one is copied whole by the default branch.
        const std::size_t length = utf8CharLength(s);
        if (length == 0) {
            // Not UTF-8: the line stays valid JSON, the byte shows as a replacement character.
            out += "\\ufffd";
            s.remove_prefix(1);
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.append(s.substr(0, length));
            }
        }
        s.remove_prefix(length);
    }
    return out + "\"";
}

std::string JsonFields::number(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    std::string s = buf;
    // 2.500 becomes 2.5, while 100.000 becomes "100." and loses its point next; the point keeps
    // the zeros of 100 itself from being trimmed.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    // -0.0004 prints as -0.000 and is trimmed to -0.
    return s == "-0" ? "0" : s;
}

void JsonFields::key(std::string_view k) {
    // The comma comes even before the first field, because `emit` puts the time and event name in
    // front.
    m_text += ',';
    m_text += quote(k);
    m_text += ':';
}

JsonFields& JsonFields::str(std::string_view k, std::string_view value) {
    key(k);
    m_text += quote(value);
    return *this;
}

JsonFields& JsonFields::null(std::string_view k) {
    key(k);
    m_text += "null";
    return *this;
}

JsonFields& JsonFields::num(std::string_view k, double value) {
    key(k);
    m_text += number(value);
    return *this;
}

JsonFields& JsonFields::integer(std::string_view k, long long value) {
    key(k);
    m_text += std::to_string(value);
    return *this;
}

JsonFields& JsonFields::boolean(std::string_view k, bool value) {
    key(k);
    m_text += value ? "true" : "false";
    return *this;
}

JsonFields& JsonFields::raw(std::string_view k, std::string_view json) {
    key(k);
    // Goes in unescaped, so a line break or malformed JSON here would spoil the event line.
    m_text += json;
    return *this;
}

void EventLog::emit(std::string_view ev, const JsonFields& fields) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", m_clock());
    m_out << "{\"t\":" << t << ",\"ev\":" << JsonFields::quote(ev) << fields.text() << "}\n";
    m_out.flush();
}

} // namespace sp
