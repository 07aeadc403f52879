/*
 * Keeps a typed copy of the browser's stored settings in memory and writes changes back. The
 * constructor fills m_values once, and reads are answered from that copy without asking the
 * browser. A write changes the copy first, marks its key in m_unsaved and then tries to save the
 * marked keys, so a refused value can still be read in this session.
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

std::optional<int> parseInt(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops at the first character it cannot use, so "7x" yields 7 with `end` short of
    // the text's end and is refused.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return n;
}

std::optional<float> parseFloat(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // strtod also takes "inf" and "nan", and 1e39 fits a double but not a float, so these are
    // refused before the cast.
    if (end != text.c_str() + text.size() || !std::isfinite(d) || std::fabs(d) > 3.4e38) {
        return std::nullopt;
    }
    return static_cast<float>(d);
}

} // namespace

WebSettingsStore::WebSettingsStore(Logger& log) : m_log(log) {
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
        if (value) {
            m_values[v.key] = *value;
        } else {
            m_log.log(LogPriority::Error, "store",
                      "skipped the unreadable stored value of " + v.key + " (" + v.type + ":" +
                          v.value.substr(0, 32) + ")");
        }
    }
}

int WebSettingsStore::getInt(const std::string& key, int defaultValue) {
    return readStored(m_values, key, defaultValue);
}

float WebSettingsStore::getFloat(const std::string& key, float defaultValue) {
    return readStored(m_values, key, defaultValue);
}

bool WebSettingsStore::getBool(const std::string& key, bool defaultValue) {
    return readStored(m_values, key, defaultValue);
}

bool WebSettingsStore::save(const std::string& key, const Value& value) {
    std::string type, text;
    if (const int* n = std::get_if<int>(&value)) {
        type = "int";
        text = std::to_string(*n);
    } else if (const float* f = std::get_if<float>(&value)) {
        char buffer[32];
        // Nine significant digits are enough to read the same float back: 0.1f is written as
        // 0.100000001.
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(*f));
        type = "float";
        text = buffer;
    } else {
        type = "bool";
        text = std::get<bool>(value) ? "1" : "0";
    }
    return browser::storeValue(key, type, text);
}

bool WebSettingsStore::write(const std::string& key, Value value) {
    auto it = m_values.find(key);
    // An unchanged value may skip the browser just while nothing is pending; otherwise this call
    // also retries the refused keys.
    if (it != m_values.end() && it->second == value && m_unsaved.empty()) {
        return true;
    }
    m_values[key] = value;
    m_unsaved.insert(key);
    bool failed = false;
    // The set holds keys without values: a key refused with 3 and then set to 5 is retried with 5.
    for (auto pending = m_unsaved.begin(); pending != m_unsaved.end();) {
        if (save(*pending, m_values[*pending])) {
            pending = m_unsaved.erase(pending);
        } else {
            failed = true;
            ++pending;
        }
    }
    if (failed && !m_failing) {
        m_log.log(LogPriority::Error, "store",
                  "the browser refused to keep the settings; they are kept until it takes them");
    }
    m_failing = failed;
    // The answer is about `key` alone; another key may still be waiting.
    return !m_unsaved.contains(key);
}

} // namespace sp::web
