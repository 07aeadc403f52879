#pragma once

#include "corner/CornerSettings.h"
#include "shell/GameLayer.h"

#include <array>
#include <memory>

namespace sp {
class Label;
class Menu;
class MenuButton;
class Node;
class Scene;
class Sprite;
} // namespace sp

namespace sugarplum {

/// The grown-ups' corner, behind the gate: the volumes of the music, the voices and the other
/// sounds (a slider and a mute each, heard at once and kept), play time with its goodnight card,
/// gentle play, the voices' language, resetting the progress after a second confirmation, and
/// what the game does and does not do. The back key (or the home button) leaves for the home
/// menu, from a panel too.
class Corner final : public GameLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using GameLayer::GameLayer;
    const char* className() const override { return "Corner"; }

    /// Where things are, for tests and scripts: the knob of a class's slider at a volume, its
    /// mute button, a play-time choice (0 to 3), and the rest.
    static sp::Vec2 sliderPoint(sp::SoundClass soundClass, float volume);
    static sp::Vec2 mutePoint(sp::SoundClass soundClass);
    static sp::Vec2 playTimePoint(int choice);
    static constexpr sp::Vec2 kGentlePoint{930, 330};
    static constexpr sp::Vec2 kSwitchPoint{420, 195};
    static constexpr sp::Vec2 kLanguagePoint{890, 235};
    static constexpr sp::Vec2 kResetPoint{300, 80};
    static constexpr sp::Vec2 kAboutPoint{790, 80};
    /// The confirmation's buttons, and the about panel's close button.
    static constexpr sp::Vec2 kConfirmResetPoint{380, 170};
    static constexpr sp::Vec2 kKeepPoint{716, 170};
    static constexpr sp::Vec2 kPanelClosePoint{548, 76};

protected:
    bool build() override;
    bool onTouchBegan(const sp::Touch& touch) override;
    void onTouchMoved(const sp::Touch& touch) override;
    void onTouchEnded(const sp::Touch& touch) override;

private:
    sp::Label* addText(const std::string& text, float size, sp::Vec2 at, sp::Node* parent,
                       bool leftAligned = false);
    sp::MenuButton* addButton(sp::Menu& menu, const std::string& picture, sp::Vec2 at,
                              const std::string& text, std::function<void()> pressed);
    void buildVolumes(sp::Menu& menu);
    void buildPlayTime(sp::Menu& menu);
    void buildGentleAndLanguage(sp::Menu& menu);
    void buildPanels();

    void setVolume(sp::SoundClass soundClass, float volume, bool keep);
    void toggleMute(sp::SoundClass soundClass);
    void choosePlayTime(int minutes);
    void toggleGentle();
    void toggleSwitch();
    void nextLanguage();
    void showPanel(sp::Node* panel);
    void confirmReset();

    /// Shows every control as the settings are.
    void refresh();
    void keep();

    CornerSettings m_settings;
    std::array<sp::Sprite*, 3> m_knobs{};
    std::array<sp::MenuButton*, 3> m_soundOn{};
    std::array<sp::MenuButton*, 3> m_soundOff{};
    std::array<sp::MenuButton*, 4> m_playChoices{};
    sp::MenuButton* m_gentleOn = nullptr;
    sp::MenuButton* m_gentleOff = nullptr;
    sp::MenuButton* m_switchOn = nullptr;
    sp::MenuButton* m_switchOff = nullptr;
    sp::Label* m_language = nullptr;
    sp::Label* m_note = nullptr;
    sp::Node* m_board = nullptr;
    sp::Node* m_confirm = nullptr;
    sp::Node* m_about = nullptr;
    sp::Node* m_panel = nullptr;
    /// The slider being dragged, as a class index; -1 for none.
    int m_dragging = -1;
};

} // namespace sugarplum
