#pragma once

#include <string>

// Every key the game keeps in the settings store. Scenes read and write them directly.
namespace sugarplum::keys {

/// int, default 0: the coin balance.
inline constexpr const char* kCoin = "coin";
/// int, default 0: coins granted by a rewarded video and not yet added to the balance.
inline constexpr const char* kPendingCoins = "COINS";
/// int, default 0: the best mice-catch score.
inline constexpr const char* kBestScore = "score";
/// int, default 0: the cake phase (0 to 2).
inline constexpr const char* kCakePart = "part";
/// int, default 0: table objects already placed (0 to 6).
inline constexpr const char* kTableTool = "tool";
/// bool: whether the last reported rewarded video was watched to the end.
inline constexpr const char* kVideoWatched = "Video_Watched";
/// int, default 0: which reward show (0 to 2) the next rewarded video plays; they take turns.
inline constexpr const char* kNextRewardShow = "Reward_Show";
/// int, default 0: level bookkeeping of the completion panel.
inline constexpr const char* kSelectedLevel = "SelectedLevel";
inline constexpr const char* kHighestLevel = "HighestLevel";
/// Whether the game is played with one switch: the highlight scans by itself (false).
inline constexpr const char* kSwitchPlay = "corner_switch_play";

/// int, default 0: the price paid for wardrobe item `n` (1 to 4) of a row; 0 = for sale.
inline std::string dress(int n) {
    return "dress" + std::to_string(n);
}
inline std::string shoe(int n) {
    return "shoe" + std::to_string(n);
}
inline std::string bag(int n) {
    return "bag" + std::to_string(n);
}
inline std::string neckles(int n) {
    return "neckles" + std::to_string(n);
}
inline std::string flower(int n) {
    return "flower" + std::to_string(n);
}
/// int, default 0: the price paid for sticker `n` (1 to 8); 0 = for sale.
inline std::string sticker(int n) {
    return "sticker" + std::to_string(n);
}
/// float, default 0: where sticker `n` was last dropped, minus the screen centre.
inline std::string stickerX(int n) {
    return "xp" + std::to_string(n);
}
inline std::string stickerY(int n) {
    return "yp" + std::to_string(n);
}
/// int: written -1 by the activity chooser, for the platform side.
inline std::string p5Check(int n) {
    return "p5_check" + std::to_string(n);
}

// The grown-ups' corner. A value outside its range is read as the default, with a warning.
/// float 0 to 1, default 1: the volume of the music, the voice lines and the other effects.
inline constexpr const char* kMusicVolume = "corner_music_volume";
inline constexpr const char* kVoiceVolume = "corner_voice_volume";
inline constexpr const char* kEffectVolume = "corner_effect_volume";
/// bool, default false: that class of sounds is muted.
inline constexpr const char* kMusicMuted = "corner_music_muted";
inline constexpr const char* kVoiceMuted = "corner_voice_muted";
inline constexpr const char* kEffectMuted = "corner_effect_muted";
/// int 0, 10, 20 or 30, default 0 (no limit): minutes of play before the goodnight card.
inline constexpr const char* kPlayMinutes = "corner_play_minutes";
/// bool, default false: gentle play for the youngest.
inline constexpr const char* kGentlePlay = "corner_gentle_play";
/// int, default 0: the language the grown-ups chose, 1 + its index in kLanguages
/// (shell/Language.h); 0: the system's.
inline constexpr const char* kLanguage = "corner_language";

} // namespace sugarplum::keys
