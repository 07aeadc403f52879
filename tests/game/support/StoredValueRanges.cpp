#include "game/support/StoredValueRanges.h"

#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

namespace sptest {

namespace {

/// Values of one key, or of a family "<prefix>1" .. "<prefix><count>".
struct Range {
    std::string_view key;
    std::string_view type;
    /// For a family: how many members; 0 for a single key.
    int family = 0;
    double min = 0;
    double max = 0;
    /// When not empty, the only values allowed (for a family, the one of member n is
    /// allowed[(n - 1) % allowed.size()], and 0).
    std::vector<double> perMember = {};
    /// Int values must be a multiple of this.
    int step = 1;
};

// The wardrobe's prices by item 1 to 4 of every row, the stickers' by sticker 1 to 8.
const std::vector<double> kWardrobePrices = {100, 300, 400, 250};
const std::vector<double> kStickerPrices = {500, 300, 700, 1000};

const std::vector<Range>& table() {
    static const std::vector<Range> ranges = {
        {"coin", "int", 0, 0, INT_MAX},
        {"COINS", "int", 0, 0, 100, {}, 100},
        {"score", "int", 0, 0, INT_MAX, {}, 3},
        {"part", "int", 0, 0, 2},
        {"tool", "int", 0, 0, 6},
        {"dress", "int", 4, 0, 0, kWardrobePrices},
        {"shoe", "int", 4, 0, 0, kWardrobePrices},
        {"bag", "int", 4, 0, 0, kWardrobePrices},
        {"neckles", "int", 4, 0, 0, kWardrobePrices},
        {"flower", "int", 4, 0, 0, kWardrobePrices},
        {"sticker", "int", 8, 0, 0, kStickerPrices},
        // A sticker hangs 30 points above the finger, which stays on the screen.
        {"xp", "float", 8, -548, 548},
        {"yp", "float", 8, -320, 350},
        {"Video_Watched", "bool", 0, 0, 1},
        {"Reward_Show", "int", 0, 0, 2},
        {"p5_check", "int", 3, -1, -1},
        // The grown-ups' corner.
        {"corner_music_volume", "float", 0, 0, 1},
        {"corner_voice_volume", "float", 0, 0, 1},
        {"corner_effect_volume", "float", 0, 0, 1},
        {"corner_music_muted", "bool", 0, 0, 1},
        {"corner_voice_muted", "bool", 0, 0, 1},
        {"corner_effect_muted", "bool", 0, 0, 1},
        {"corner_play_minutes", "int", 0, 0, 30, {}, 10},
        {"corner_gentle_play", "bool", 0, 0, 1},
        {"corner_switch_play", "bool", 0, 0, 1},
        {"corner_language", "int", 0, 0, 8},
    };
    return ranges;
}

/// The member number of `key` in a family of `prefix`, or 0.
int memberOf(const std::string& key, std::string_view prefix, int count) {
    if (key.size() != prefix.size() + 1 || key.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    const int n = key.back() - '0';
    return n >= 1 && n <= count ? n : 0;
}

std::string format(double value) {
    return value == std::floor(value) ? std::to_string(static_cast<long long>(value))
                                      : std::to_string(value);
}

} // namespace

std::string checkStoredValue(const std::string& key, const std::string& type, double value) {
    for (const Range& r : table()) {
        const int member = r.family ? memberOf(key, r.key, r.family) : (key == r.key ? -1 : 0);
        if (member == 0) {
            continue;
        }
        const std::string what = "\"" + key + "\" = " + format(value) + " (" + type + ")";
        if (type != r.type) {
            return what + ": the game keeps a " + std::string(r.type) + " there";
        }
        if (!r.perMember.empty()) {
            const double price =
                r.perMember[static_cast<std::size_t>(member - 1) % r.perMember.size()];
            if (value != 0 && value != price) {
                return what + ": neither 0 nor its price " + format(price);
            }
            return {};
        }
        if (!(value >= r.min && value <= r.max)) {
            return what + ": outside " + format(r.min) + " to " + format(r.max);
        }
        if (r.step > 1 && std::fmod(value, r.step) != 0) {
            return what + ": not a multiple of " + std::to_string(r.step);
        }
        return {};
    }
    return {};
}

} // namespace sptest
