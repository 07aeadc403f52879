/*
 * Carries the web backend's calls from C++ into the page's SugarplumWeb script and brings the
 * answers back. Each call has a JavaScript half, declared with EM_JS, and a C++ half that turns
 * strings, vectors and flags into pointers and ints and builds the result. Numbers come back
 * through small arrays the C++ side lends for the call; text comes back as a malloc'd string that
 * takeString copies and frees. Stored values and property lists travel as one text, with \x1e
 * between records and \x1f between fields, which split takes apart. No state is kept here between
 * calls.
 */
#include "web/Browser.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(int, spw_begin_frame, (float* size), {
    const start = SugarplumWeb.beginFrame();
    HEAPF32[size >> 2] = start[0];
    HEAPF32[(size >> 2) + 1] = start[1];
    return start[2] ? 1 : 0;
});
// The heap arrays count in 4-byte elements, so a byte address is shifted right by two: address
// 4096 is element 1024. The subarrays are views, not copies, and the packed arrays behind them are
// freed when drawFrame returns, so the script must be done with them by then.
EM_JS(void, spw_draw_frame, (const float* vertices, int floatCount, const int* batches,
                             int batchInts, int whole, const int* rects, int rectInts), {
    SugarplumWeb.drawFrame(HEAPF32.subarray(vertices >> 2, (vertices >> 2) + floatCount),
                           HEAP32.subarray(batches >> 2, (batches >> 2) + batchInts),
                           whole ? null : HEAP32.subarray(rects >> 2, (rects >> 2) + rectInts));
});
// Returns 0 for a picture that is not there and leaves `size` untouched, so 0 can never be the id
// of a real texture.
EM_JS(int, spw_picture_texture, (const char* name, int* size), {
    const t = SugarplumWeb.pictureTexture(UTF8ToString(name));
    if (!t) return 0;
    HEAP32[size >> 2] = t[1];
    HEAP32[(size >> 2) + 1] = t[2];
    return t[0];
});
EM_JS(int, spw_picture_size, (const char* name, int* size), {
    const s = SugarplumWeb.pictureSize(UTF8ToString(name));
    if (!s) return 0;
    HEAP32[size >> 2] = s[0];
    HEAP32[(size >> 2) + 1] = s[1];
    return 1;
});
// Copies whatever length the script returns to `rgba`; the caller's buffer holds 16 bytes, four
// RGBA colours, and a longer array would write past it.
EM_JS(void, spw_picture_edges, (const char* name, unsigned char* rgba), {
    HEAPU8.set(SugarplumWeb.pictureEdges(UTF8ToString(name)), rgba);
});
// slice copies the w * h * 4 bytes (24 for a 2 x 3 picture), so the caller may free its pixels as
// soon as this returns.
EM_JS(int, spw_pixel_texture, (int w, int h, const unsigned char* rgba, int smooth), {
    return SugarplumWeb.pixelTexture(w, h, HEAPU8.slice(rgba, rgba + w * h * 4), smooth !== 0);
});
EM_JS(void, spw_release_texture, (int id), { SugarplumWeb.releaseTexture(id); });
EM_JS(void, spw_measure_text, (const char* font, int pixels, const char* text, int* size), {
    const s = SugarplumWeb.measureText(UTF8ToString(font), pixels, UTF8ToString(text));
    HEAP32[size >> 2] = s[0];
    HEAP32[(size >> 2) + 1] = s[1];
});
EM_JS(int, spw_text_texture, (const char* font, int pixels, const char* text, int* size), {
    const t = SugarplumWeb.textTexture(UTF8ToString(font), pixels, UTF8ToString(text));
    HEAP32[size >> 2] = t[1];
    HEAP32[(size >> 2) + 1] = t[2];
    return t[0];
});
EM_JS(void, spw_play_effect,
      (const char* file, int loop, float pitch, float pan, float gain, int soundClass), {
    SugarplumWeb.playEffect(UTF8ToString(file), loop !== 0, pitch, pan, gain, soundClass);
});
EM_JS(void, spw_set_class_gain, (int soundClass, float gain), {
    SugarplumWeb.setClassGain(soundClass, gain);
});
EM_JS(void, spw_stop_effects, (), { SugarplumWeb.stopEffects(); });
EM_JS(void, spw_play_music, (const char* file, int loop), {
    SugarplumWeb.playMusic(UTF8ToString(file), loop !== 0);
});
EM_JS(void, spw_stop_music, (), { SugarplumWeb.stopMusic(); });
EM_JS(void, spw_pause_music_for, (const char* file), {
    SugarplumWeb.pauseMusicFor(UTF8ToString(file));
});
EM_JS(void, spw_resume_music, (), { SugarplumWeb.resumeMusic(); });
// The extra byte is for the terminating zero that stringToUTF8 writes. Ownership of the buffer
// passes to the C++ caller, which must free it.
EM_JS(char*, spw_language, (), {
    const text = String((typeof navigator !== "undefined" && navigator.language) || "");
    const bytes = lengthBytesUTF8(text) + 1;
    const out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
});
EM_JS(char*, spw_load_store, (), {
    const text = SugarplumWeb.storeRecords();
    const bytes = lengthBytesUTF8(text) + 1;
    const out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
});
EM_JS(int, spw_store_values, (const char* records), {
    return SugarplumWeb.storeWrite(UTF8ToString(records)) ? 1 : 0;
});
EM_JS(char*, spw_keep_store_copy, (), {
    const text = SugarplumWeb.storeKeepCopy();
    const bytes = lengthBytesUTF8(text) + 1;
    const out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
});
EM_JS(void, spw_open_link, (const char* url), { SugarplumWeb.openLink(UTF8ToString(url)); });
EM_JS(void, spw_console, (int level, const char* line), {
    const text = UTF8ToString(line);
    if (level >= 3) console.error(text);
    else if (level == 2) console.warn(text);
    else if (level == 1) console.info(text);
    else console.debug(text);
});
// The first character of the text marks the outcome: '=' before the records, anything else before
// an error message.
EM_JS(char*, spw_plist_records, (const char* path), {
    let text;
    try {
        // FS.readFile throws when the path cannot be read. An exception from the parser lands in
        // the same catch, and so gives the same message.
        text = SugarplumWeb.plistRecords(FS.readFile(UTF8ToString(path), { encoding: "utf8" }));
    } catch (e) {
        text = "!cannot open the file";
    }
    const bytes = lengthBytesUTF8(text) + 1;
    const out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
});
// clang-format on

namespace sp::web::browser {

namespace {

/// A string the script allocated with malloc, taken over.
std::string takeString(char* text) {
    // Copied before the buffer is freed; a null pointer gives an empty string.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

} // namespace

FrameStart beginFrame() {
    float size[2] = {0, 0};
    // `size` is filled by this call, so it has to run before the result below reads the array.
    const bool fresh = spw_begin_frame(size) != 0;
    return {{size[0], size[1]}, fresh};
}

void drawFrame(const std::vector<float>& vertices, const std::vector<Batch>& batches,
               const std::vector<PixelRect>* rects) {
    std::vector<int> packed;
    packed.reserve(batches.size() * 8);
    for (const Batch& b : batches) {
        // Eight ints a batch, in an order the script has to read back the same way; a change here
        // needs the same change there.
        packed.insert(packed.end(), {b.texture, b.additive ? 1 : 0, b.firstVertex, b.vertexCount,
                                     b.bounds.x, b.bounds.y, b.bounds.w, b.bounds.h});
    }
    std::vector<int> scissors;
    if (rects) {
        scissors.reserve(rects->size() * 4);
        for (const PixelRect& r : *rects) {
            scissors.insert(scissors.end(), {r.x, r.y, r.w, r.h});
        }
    }
    // A null `rects` means the whole canvas, while an empty list does not: it sends `whole` as 0
    // with no rectangles.
    spw_draw_frame(vertices.data(), static_cast<int>(vertices.size()), packed.data(),
                   static_cast<int>(packed.size()), rects ? 0 : 1, scissors.data(),
                   static_cast<int>(scissors.size()));
}

std::optional<TextureInfo> pictureTexture(const std::string& name) {
    int size[2] = {0, 0};
    const int id = spw_picture_texture(name.c_str(), size);
    if (id == 0) {
        return std::nullopt;
    }
    return TextureInfo{id, size[0], size[1]};
}

std::optional<Size> pictureSize(const std::string& name) {
    int size[2] = {0, 0};
    if (!spw_picture_size(name.c_str(), size)) {
        return std::nullopt;
    }
    return Size{static_cast<float>(size[0]), static_cast<float>(size[1])};
}

EdgeColours pictureEdges(const std::string& name) {
    std::uint8_t rgba[16] = {};
    spw_picture_edges(name.c_str(), rgba);
    EdgeColours edges;
    // Side i takes four bytes from i * 4: side 1 is bytes 4 to 7.
    for (std::size_t i = 0; i < 4; ++i) {
        edges.side[i] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
    }
    return edges;
}

int pixelTexture(int width, int height, const std::uint8_t* rgba, bool smooth) {
    return spw_pixel_texture(width, height, rgba, smooth ? 1 : 0);
}

void releaseTexture(int id) {
    spw_release_texture(id);
}

Size measureText(const std::string& fontPath, int pixels, const std::string& text) {
    int size[2] = {0, 0};
    spw_measure_text(fontPath.c_str(), pixels, text.c_str(), size);
    return {static_cast<float>(size[0]), static_cast<float>(size[1])};
}

TextureInfo textTexture(const std::string& fontPath, int pixels, const std::string& text) {
    int size[2] = {0, 0};
    const int id = spw_text_texture(fontPath.c_str(), pixels, text.c_str(), size);
    return {id, size[0], size[1]};
}

void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain,
                int soundClass) {
    spw_play_effect(file.c_str(), loop ? 1 : 0, pitch, pan, gain, soundClass);
}

void setClassGain(int soundClass, float gain) {
    spw_set_class_gain(soundClass, gain);
}

void stopEffects() {
    spw_stop_effects();
}

void playMusic(const std::string& file, bool loop) {
    spw_play_music(file.c_str(), loop ? 1 : 0);
}

void stopMusic() {
    spw_stop_music();
}

void pauseMusicFor(const std::string& file) {
    spw_pause_music_for(file.c_str());
}

void resumeMusic() {
    spw_resume_music();
}

namespace {

// Keeps empty parts, so fields hold their places: "a,,b" cut at ',' gives "a", "" and "b". A
// separator at the very end adds a last empty part, which is why the loop still runs when start
// equals the size. An empty text gives one empty part, not none.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const std::string::size_type end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

std::string language() {
    return takeString(spw_language());
}

std::vector<StoredValue> loadStore() {
    std::vector<StoredValue> values;
    const std::string text = takeString(spw_load_store());
    if (text.empty()) {
        return values;
    }
    for (const std::string& record : split(text, '\x1e')) {
        const std::vector<std::string> fields = split(record, '\x1f');
        // A record without exactly three fields is dropped without a message, and the rest still
        // load.
        if (fields.size() == 3) {
            values.push_back({fields[0], fields[1], fields[2]});
        }
    }
    return values;
}

bool storeValues(const std::vector<StoredValue>& values) {
    std::string records;
    for (const StoredValue& v : values) {
        // The separator goes before every record but the first, in the form loadStore splits.
        // Keys, types and values must not hold \x1e, \x1f or a zero byte: a \x1f inside a value
        // would make four fields, and the record would be dropped on loading.
        records += (records.empty() ? "" : "\x1e") + v.key + '\x1f' + v.type + '\x1f' + v.value;
    }
    return spw_store_values(records.c_str()) != 0;
}

std::string keepStoreCopy() {
    return takeString(spw_keep_store_copy());
}

void openLink(const std::string& url) {
    spw_open_link(url.c_str());
}

void consoleLog(int level, const std::string& line) {
    spw_console(level, line.c_str());
}

std::optional<std::vector<std::vector<std::string>>> plistRecords(const std::string& path,
                                                                  std::string& error) {
    const std::string text = takeString(spw_plist_records(path.c_str()));
    if (text.empty() || text[0] != '=') {
        // Drops the mark, so "!cannot open the file" is reported as "cannot open the file".
        error = text.empty() ? "cannot be read" : text.substr(1);
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> records;
    // A lone "=" is a list that was read and has no entries. Splitting the empty rest would give
    // one record with one empty field instead of an empty result.
    if (text.size() > 1) {
        for (const std::string& record : split(text.substr(1), '\x1e')) {
            records.push_back(split(record, '\x1f'));
        }
    }
    return records;
}

} // namespace sp::web::browser
