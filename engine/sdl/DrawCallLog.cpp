/*
 * Turns draw calls into tab-separated text and back, both directions sharing the same name tables
 * and escape rules. When writing, a picture is first traded for its index, which puts its line in
 * the file, and the calls then carry that index. When reading, each line is split into views, and
 * a LineReader checks them and appends to one log: calls go to the latest frame, so a frame line
 * has to precede its calls and an image line the calls that show it. The first bad line ends the
 * reading, and what was gathered is dropped.
 */
#include "sdl/DrawCallLog.h"

#include <charconv>
#include <string_view>

namespace sp::sdl {

namespace {

// The reader compares its first line with this whole text, so changing it makes logs written
// before unreadable.
constexpr const char* kHeader = "# sugarplum draw calls 1";

// Holds the SDL value as a plain int, so one pair of lookups serves both blend modes and flips.
struct Named {
    const char* name;
    int value;
};
constexpr Named kBlends[] = {{"none", SDL_BLENDMODE_NONE},
                             {"blend", SDL_BLENDMODE_BLEND},
                             {"add", SDL_BLENDMODE_ADD},
                             {"mod", SDL_BLENDMODE_MOD},
                             {"mul", SDL_BLENDMODE_MUL}};
// Lookups compare whole values, not bits, so both flips together need a row of their own.
constexpr Named kFlips[] = {{"none", SDL_FLIP_NONE},
                            {"h", SDL_FLIP_HORIZONTAL},
                            {"v", SDL_FLIP_VERTICAL},
                            {"hv", SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL}};

// A value outside the table comes out as "?", which keeps the line's number of fields.
template <std::size_t N> const char* nameOf(const Named (&names)[N], int value) {
    for (const Named& n : names) {
        if (n.value == value) {
            return n.name;
        }
    }
    return "?";
}

// The match is exact, case included. A word in no row gives nothing, and the caller then refuses
// the line.
template <std::size_t N>
std::optional<int> valueOf(const Named (&names)[N], std::string_view name) {
    for (const Named& n : names) {
        if (name == n.name) {
            return n.value;
        }
    }
    return std::nullopt;
}

/// Tabs, line ends and backslashes in a field written as escapes, so each line splits on tabs.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The backslash is escaped too: otherwise a text holding a backslash and a "t" would read
        // back as a tab.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes escaped(). Gives nothing for a backslash followed by a character that escaped() never
// puts there.
std::optional<std::string> unescaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // Steps to the character after the backslash. A field ending in a lone backslash has none,
        // and reading on would pass its end.
        if (++i == field.size()) {
            return std::nullopt;
        }
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The result is both the tail of an image line and the key DrawCallWriter::image finds a picture
// by. A file gives 2 fields, a text 4, the others 1; with "image" and the index in front, these
// are the 4, 6 and 3 that readImage demands.
std::string imageFields(const DrawImage& image) {
    switch (image.kind) {
    case DrawImage::Kind::File:
        return "file\t" + escaped(image.path);
    case DrawImage::Kind::Text:
        return "text\t" + escaped(image.path) + "\t" + std::to_string(image.fontSize) + "\t" +
               escaped(image.text);
    case DrawImage::Kind::Dot:
        return "dot";
    case DrawImage::Kind::Checker:
        return "checker";
    }
    return {};
}

// The views point into the line's characters, so those must outlive them. Empty fields are kept:
// "a", two tabs and "b" give three fields, the middle one empty. There is at least one field even
// for an empty line, so read() may take the first unasked.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // After the last tab the length is far too large, and substr cuts it to what is left of
        // the line.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// The whole field must be the number: "12" passes, while "12px", " 12", "+12", an empty field or a
// value too large for T give nothing. from_chars ignores the locale, so the decimal sign is a
// point.
template <typename T> std::optional<T> number(std::string_view field) {
    T value{};
    const auto [end, problem] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (problem != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

/// Reads one line's fields into calls and images; false, with `why`, when they are not one.
class LineReader {
public:
    explicit LineReader(DrawCallLog& log) : m_log(log) {}

    // A call is built aside and joins the latest frame only when all its fields have passed.
    bool read(const std::vector<std::string_view>& f, std::string& why) {
        m_fields = &f;
        const std::string_view kind = f[0];
        if (kind == "image") {
            return readImage(why);
        }
        if (kind == "frame") {
            return readFrame(why);
        }
        if (m_log.frames.empty()) {
            why = "a call before the first frame";
            return false;
        }
        DrawCall call;
        if (kind == "fill") {
            call.kind = DrawCall::Kind::Fill;
            // The count comes first, because the field readers index without a check of their own
            // and || stops at the first failure.
            if (!count(10, why) || !rect(1, call.rect) || !colour(5, call.colour) ||
                !blend(9, call.blend)) {
                return fail(why, "a fill is x y w h r g b a blend");
            }
        } else if (kind == "copy") {
            call.kind = DrawCall::Kind::Copy;
            if (!count(13, why) || !image(1, call.image) || !rect(2, call.rect) ||
                !real(6, call.angle) || !flip(7, call.flip) || !colour(8, call.colour) ||
                !blend(12, call.blend)) {
                return fail(why, "a copy is image x y w h angle flip r g b a blend");
            }
        } else if (kind == "quad") {
            call.kind = DrawCall::Kind::Quad;
            bool corners = count(15, why) && image(1, call.image);
            for (std::size_t i = 0; corners && i < 4; ++i) {
                // Corner i has its x in field 2 + 2i and its y in the next: corner 3 takes fields
                // 8 and 9, which leaves 10 to 13 for the colour and 14 for the blend.
                corners = real(2 + 2 * i, call.corners[i].x) && real(3 + 2 * i, call.corners[i].y);
            }
            if (!corners || !colour(10, call.colour) || !blend(14, call.blend)) {
                return fail(why, "a quad is image x0 y0 x1 y1 x2 y2 x3 y3 r g b a blend");
            }
        } else {
            why = "no such line: '" + std::string(kind) + "'";
            return false;
        }
        m_log.frames.back().calls.push_back(call);
        return true;
    }

private:
    // Keeps the reason count() has already given, as it is the more exact one, and gives the
    // line's general form otherwise.
    bool fail(std::string& why, const char* form) {
        if (why.empty()) {
            why = form;
        }
        return false;
    }
    bool count(std::size_t n, std::string& why) {
        if (m_fields->size() != n) {
            why =
                std::to_string(m_fields->size()) + " fields where " + std::to_string(n) + " belong";
            return false;
        }
        return true;
    }
    std::string_view at(std::size_t i) const { return (*m_fields)[i]; }
    bool real(std::size_t i, float& out) {
        const auto v = number<float>(at(i));
        if (v) {
            out = *v;
        }
        return v.has_value();
    }
    // Takes four fields from `i` on. A width or height of 0 passes, a negative one does not.
    bool rect(std::size_t i, SDL_FRect& r) {
        return real(i, r.x) && real(i + 1, r.y) && real(i + 2, r.w) && real(i + 3, r.h) &&
               r.w >= 0 && r.h >= 0;
    }
    bool colour(std::size_t i, SDL_Color& c) {
        Uint8* channels[4] = {&c.r, &c.g, &c.b, &c.a};
        for (std::size_t k = 0; k < 4; ++k) {
            // Parsed as int so that the range is tested before narrowing: 256 would otherwise turn
            // into 0.
            const auto v = number<int>(at(i + k));
            if (!v || *v < 0 || *v > 255) {
                return false;
            }
            *channels[k] = static_cast<Uint8>(*v);
        }
        return true;
    }
    bool blend(std::size_t i, SDL_BlendMode& out) {
        const auto v = valueOf(kBlends, at(i));
        if (v) {
            out = static_cast<SDL_BlendMode>(*v);
        }
        return v.has_value();
    }
    bool flip(std::size_t i, SDL_RendererFlip& out) {
        const auto v = valueOf(kFlips, at(i));
        if (v) {
            out = static_cast<SDL_RendererFlip>(*v);
        }
        return v.has_value();
    }
    // Accepts only the index of an image already read, so a call in the log never points past its
    // images.
    bool image(std::size_t i, int& out) {
        const auto v = number<int>(at(i));
        if (!v || *v < 0 || static_cast<std::size_t>(*v) >= m_log.images.size()) {
            return false;
        }
        out = *v;
        return true;
    }

    bool readImage(std::string& why) {
        const auto& f = *m_fields;
        // The size is tested before field 1 is touched; a shorter line has no index and is refused
        // below, before field 2 is read.
        const auto id = f.size() >= 3 ? number<std::size_t>(f[1]) : std::nullopt;
        // An image's index is its place in the list. After images 0 and 1 the next line must say
        // 2; a repeat or a gap is refused.
        if (!id || *id != m_log.images.size()) {
            why = "images are numbered in order from 0";
            return false;
        }
        DrawImage image;
        std::optional<std::string> path, text;
        std::optional<int> size;
        // The decoded values are kept by the assignments inside the conditions, and the size test
        // stands before them so that a short line is not read past its end.
        if (f[2] == "file" && f.size() == 4 && (path = unescaped(f[3]))) {
            image.kind = DrawImage::Kind::File;
        } else if (f[2] == "text" && f.size() == 6 && (path = unescaped(f[3])) &&
                   (size = number<int>(f[4])) && *size > 0 && (text = unescaped(f[5]))) {
            image.kind = DrawImage::Kind::Text;
            image.fontSize = *size;
            image.text = *text;
        } else if (f[2] == "dot" && f.size() == 3) {
            image.kind = DrawImage::Kind::Dot;
        } else if (f[2] == "checker" && f.size() == 3) {
            image.kind = DrawImage::Kind::Checker;
        } else {
            why = "an image is a file PATH, a text FONT SIZE TEXT, a dot or a checker";
            return false;
        }
        image.path = path.value_or(std::string());
        m_log.images.push_back(std::move(image));
        return true;
    }

    bool readFrame(std::string& why) {
        const auto& f = *m_fields;
        // Wider than any screen SDL makes a window for.
        constexpr int kLargest = 1 << 15;
        DrawFrame frame;
        // Each value asks for the field count itself, so a line of the wrong length leaves all
        // four empty and fails in the single test below.
        const auto n = f.size() == 5 ? number<std::uint64_t>(f[1]) : std::nullopt;
        const auto w = f.size() == 5 ? number<int>(f[2]) : std::nullopt;
        const auto h = f.size() == 5 ? number<int>(f[3]) : std::nullopt;
        const auto scene = f.size() == 5 ? unescaped(f[4]) : std::nullopt;
        if (!n || !w || !h || !scene || *w <= 0 || *h <= 0 || *w > kLargest || *h > kLargest) {
            why = "a frame is NUMBER WIDTH HEIGHT SCENE, of a size from 1 to 32768 pixels";
            return false;
        }
        frame.number = *n;
        frame.width = *w;
        frame.height = *h;
        frame.scene = *scene;
        // This frame is now the last one, to which read() adds the calls that follow.
        m_log.frames.push_back(std::move(frame));
        return true;
    }

    DrawCallLog& m_log;
    // Points to the vector passed to read(), so it is meaningful only during that call.
    const std::vector<std::string_view>* m_fields = nullptr;
};

} // namespace

// An existing file is emptied. If opening fails, m_file stays null and the other methods write
// nothing.
DrawCallWriter::DrawCallWriter(const std::string& path) : m_file(std::fopen(path.c_str(), "w")) {
    if (m_file) {
        std::fprintf(m_file, "%s\n", kHeader);
    }
}

DrawCallWriter::~DrawCallWriter() {
    if (m_file) {
        std::fclose(m_file);
    }
}

int DrawCallWriter::image(const DrawImage& image) {
    std::string fields = imageFields(image);
    if (auto it = m_images.find(fields); it != m_images.end()) {
        return it->second;
    }
    // The map's size before the insertion is the next free index, so images count from 0 in order
    // of first use, as readImage expects. Indices are handed out even with no file open.
    const int id = static_cast<int>(m_images.size());
    if (m_file) {
        std::fprintf(m_file, "image\t%d\t%s\n", id, fields.c_str());
    }
    // The fields are moved into the map only now, since the line above still prints them.
    m_images.emplace(std::move(fields), id);
    return id;
}

void DrawCallWriter::beginFrame(std::uint64_t number, int width, int height,
                                const std::string& scene) {
    // %llu wants an unsigned long long, which std::uint64_t is not on every platform, hence the
    // cast.
    if (m_file) {
        std::fprintf(m_file, "frame\t%llu\t%d\t%d\t%s\n", static_cast<unsigned long long>(number),
                     width, height, escaped(scene).c_str());
    }
}

// For a copy or a quad, `c.image` must come from image(), whose line is then already in the file.
// Positions, sizes and angles are rounded to thousandths: 10.12345 is written as 10.123.
void DrawCallWriter::call(const DrawCall& c) {
    if (!m_file) {
        return;
    }
    const SDL_Color k = c.colour;
    const char* blend = nameOf(kBlends, c.blend);
    switch (c.kind) {
    case DrawCall::Kind::Fill:
        std::fprintf(m_file, "fill\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%d\t%d\t%d\t%s\n", c.rect.x,
                     c.rect.y, c.rect.w, c.rect.h, k.r, k.g, k.b, k.a, blend);
        break;
    case DrawCall::Kind::Copy:
        std::fprintf(m_file, "copy\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%s\t%d\t%d\t%d\t%d\t%s\n",
                     c.image, c.rect.x, c.rect.y, c.rect.w, c.rect.h, c.angle,
                     nameOf(kFlips, c.flip), k.r, k.g, k.b, k.a, blend);
        break;
    case DrawCall::Kind::Quad: {
        // The corners keep their order in the array, which the reader fills the same way.
        const auto& p = c.corners;
        std::fprintf(
            m_file,
            "quad\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%d\t%d\t%d\t%s\n",
            c.image, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, k.r, k.g, k.b,
            k.a, blend);
        break;
    }
    }
}

void DrawCallWriter::endFrame() {
    if (m_file) {
        std::fflush(m_file);
    }
}

std::optional<DrawCallLog> readDrawCallLog(std::istream& in, std::string& error) {
    DrawCallLog log;
    LineReader reader(log);
    std::string line;
    int n = 0;
    if (!std::getline(in, line) || line != kHeader) {
        error = "line 1: not a draw call log (it starts with '" + std::string(kHeader) + "')";
        return std::nullopt;
    }
    ++n;
    while (std::getline(in, line)) {
        ++n;
        // Empty lines are skipped but counted, so an error names the line's true number in the
        // file.
        if (line.empty()) {
            continue;
        }
        // Fresh for each line, because fail() keeps whatever text it finds there.
        std::string why;
        if (!reader.read(fieldsOf(line), why)) {
            error = "line " + std::to_string(n) + ": " + why;
            return std::nullopt;
        }
    }
    return log;
}

} // namespace sp::sdl
