/*
 * Reads JSON text into a tree of Json values by recursive descent and provides the lookups on that
 * tree. Parsing moves a single cursor through the text, and nested arrays and objects recurse
 * through the same entry point. Lookups by key or index yield a shared null when nothing matches,
 * so they can be chained, while the typed getters throw if the value holds another type.
 */
#include "support/Json.h"

#include <cstdlib>
#include <stdexcept>

namespace sptest {

namespace {

// Refers to the caller's text without copying it, so that text must outlive the parser. The cursor
// i is the next unread character. Peeking at s[i] when i equals the size gives '\0', which matches
// no expected token and so ends in an error.
struct Parser {
    const std::string& s;
    std::size_t i = 0;

    [[noreturn]] void fail(const char* what) {
        throw std::runtime_error(std::string("json: ") + what + " at " + std::to_string(i) +
                                 " in " + s);
    }
    void ws() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) {
            ++i;
        }
    }
    // Moves the cursor only on a match. It compares a prefix, so "truex" yields true and leaves
    // the x for the caller to reject.
    bool take(const char* word) {
        const std::size_t n = std::char_traits<char>::length(word);
        if (s.compare(i, n, word) == 0) {
            i += n;
            return true;
        }
        return false;
    }
    // Expects the cursor on the opening quote and leaves it just past the closing one.
    std::string string() {
        if (s[i] != '"') {
            fail("expected string");
        }
        ++i;
        std::string out;
        while (i < s.size() && s[i] != '"') {
            if (s[i] == '\\') {
                ++i;
                const char e = s[i];
                if (e == 'n') {
                    out += '\n';
                } else if (e == 't') {
                    out += '\t';
                } else if (e == 'r') {
                    out += '\r';
                } else if (e == 'u') {
                    out += static_cast<char>(std::strtol(s.substr(i + 1, 4).c_str(), nullptr, 16));
                    i += 4;
                } else {
                    out += e;
                }
                ++i;
            } else {
                out += s[i++];
            }
        }
        // The loop stops at a closing quote or at the end of the text; only the latter is an
        // error.
        if (i >= s.size()) {
            fail("unterminated string");
        }
        ++i;
        return out;
    }
    Json value() {
        ws();
        if (i >= s.size()) {
            fail("unexpected end");
        }
        Json j;
        const char c = s[i];
        if (c == '{') {
            ++i;
            auto obj = std::make_shared<Json::Object>();
            ws();
            // The empty object is handled before the loop because the loop demands a key each time
            // round. For the same reason {"a":1,} fails: after the comma, string() meets the
            // brace.
            if (s[i] == '}') {
                ++i;
            } else {
                for (;;) {
                    ws();
                    std::string k = string();
                    ws();
                    // The cursor moves on even when the check fails, so the reported position is
                    // one past the offending character.
                    if (s[i++] != ':') {
                        fail("expected :");
                    }
                    (*obj)[k] = value();
                    ws();
                    if (s[i] == ',') {
                        ++i;
                        continue;
                    }
                    if (s[i++] != '}') {
                        fail("expected }");
                    }
                    break;
                }
            }
            // The tree holds containers by shared_ptr, so copying a Json shares its children
            // instead of duplicating them.
            j.value = obj;
        } else if (c == '[') {
            ++i;
            auto arr = std::make_shared<Json::Array>();
            ws();
            if (s[i] == ']') {
                ++i;
            } else {
                for (;;) {
                    // A trailing comma as in [1,] fails here, since value() finds no number at the
                    // bracket.
                    arr->push_back(value());
                    ws();
                    if (s[i] == ',') {
                        ++i;
                        continue;
                    }
                    if (s[i++] != ']') {
                        fail("expected ]");
                    }
                    break;
                }
            }
            j.value = arr;
        } else if (c == '"') {
            j.value = string();
        } else if (take("true")) {
            j.value = true;
        } else if (take("false")) {
            j.value = false;
        } else if (take("null")) {
            j.value = nullptr;
        } else {
            char* end = nullptr;
            const double d = std::strtod(s.c_str() + i, &end);
            // strtod leaves end at the start when it reads no number. Otherwise end marks the
            // first unused character: for "12.5,]" the cursor advances by 4, to the comma.
            if (end == s.c_str() + i) {
                fail("unexpected character");
            }
            i = static_cast<std::size_t>(end - s.c_str());
            j.value = d;
        }
        return j;
    }
};

// A default Json holds nullptr, the variant's first alternative. Being static, it can be returned
// by reference from failed lookups.
const Json& nullJson() {
    static const Json n;
    return n;
}

} // namespace

Json Json::parse(const std::string& text) {
    Parser p{text};
    Json j = p.value();
    p.ws();
    // One value must fill the whole text apart from whitespace, so "1 2" is rejected.
    if (p.i != text.size()) {
        p.fail("trailing characters");
    }
    return j;
}

// True even for a key whose value is null, a case operator[] can't tell from a missing key.
bool Json::has(const std::string& key) const {
    auto* o = std::get_if<std::shared_ptr<Object>>(&value);
    return o && (*o)->count(key);
}

const Json& Json::operator[](const std::string& key) const {
    auto* o = std::get_if<std::shared_ptr<Object>>(&value);
    if (!o) {
        return nullJson();
    }
    auto it = (*o)->find(key);
    // Uses find because indexing the map would insert missing keys.
    return it == (*o)->end() ? nullJson() : it->second;
}

const Json& Json::operator[](std::size_t index) const {
    auto* a = std::get_if<std::shared_ptr<Array>>(&value);
    return a && index < (*a)->size() ? (**a)[index] : nullJson();
}

std::size_t Json::size() const {
    if (auto* a = std::get_if<std::shared_ptr<Array>>(&value)) {
        return (*a)->size();
    }
    if (auto* o = std::get_if<std::shared_ptr<Object>>(&value)) {
        return (*o)->size();
    }
    // Strings, numbers, booleans and null all count as empty.
    return 0;
}

double Json::num() const {
    auto* d = std::get_if<double>(&value);
    if (!d) {
        throw std::runtime_error("json: not a number");
    }
    return *d;
}

bool Json::boolean() const {
    auto* b = std::get_if<bool>(&value);
    if (!b) {
        throw std::runtime_error("json: not a bool");
    }
    return *b;
}

const std::string& Json::str() const {
    auto* s = std::get_if<std::string>(&value);
    if (!s) {
        throw std::runtime_error("json: not a string");
    }
    return *s;
}

// The reference points into storage owned by the tree, so keep a Json that shares it alive while
// using it.
const Json::Array& Json::array() const {
    auto* a = std::get_if<std::shared_ptr<Array>>(&value);
    if (!a) {
        throw std::runtime_error("json: not an array");
    }
    return **a;
}

} // namespace sptest
