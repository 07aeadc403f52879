#pragma once

#include "base/Vec2.h"
#include "scene/Layer.h"
#include "shell/Coach.h"
#include "shell/KeyboardPlay.h"

#include <memory>

namespace sp {
class Menu;
class MenuButton;
class Scene;
class Sprite;
struct KeyEvent;
} // namespace sp

namespace sugarplum {

/// The home menu: the character slides in, the play button opens the activity chooser, the
/// logo spins and bounces, rate-us and more-games open store pages, the music toggle switches
/// the background music. The back key opens and closes the exit dialog. All input comes
/// through its menus; it has no touch listener of its own.
class Home final : public sp::Layer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using sp::Layer::Layer;
    const char* className() const override { return "Home"; }
    bool init();
    void onEnter() override;

    void onKeyReleased(const sp::KeyEvent& key) override;

private:
    void buildExitDialog();
    void buildSoundToggle();
    void buildPicture();
    void buildMainMenu();
    /// The grown-ups' way in: small, calm, in the corner away from the play button.
    void buildCornerButton();
    void openCorner();

    /// Logo, play, rate-us and more-games.
    void eventHandler(sp::MenuButton* sender);
    /// Both sound buttons; the sender does not matter.
    void menuSoundCallback();
    /// The six buttons of the exit dialog.
    void backMenuCallback(sp::MenuButton* sender);

    void showExitDialog(bool open);
    /// The play button, once shown: where keyboard play starts.
    std::optional<NextMove> playButtonMove() const;
    void playEffect(const char* file);

    sp::Vec2 m_logoPosition{848, 470};
    sp::Vec2 m_playPosition{608, 320};
    sp::Vec2 m_moreGamesPosition{118, 90};
    sp::Vec2 m_rateUsPosition{978, 90};
    sp::Vec2 m_soundTogglePosition{108, 550};
    sp::Vec2 m_cornerPosition{1056, 600};

    /// Set while the exit dialog is open or the logo bounces: the main menu only clicks then.
    bool m_menuBusy = false;
    bool m_dialogOpen = false;
    bool m_backKeyGuard = false;
    /// A child who waits is told, then shown, to press play.
    Coach m_coach{*this, [this] { return m_menuBusy || m_dialogOpen; }};
    /// Its buttons by keyboard or switch.
    KeyboardPlay m_keyboard{*this, [this] { return playButtonMove(); }};

    sp::Sprite* m_character = nullptr;
    sp::MenuButton* m_logo = nullptr;
    sp::MenuButton* m_play = nullptr;
    sp::MenuButton* m_rateUs = nullptr;
    sp::MenuButton* m_moreGames = nullptr;
    sp::MenuButton* m_soundOn = nullptr;
    sp::MenuButton* m_soundOff = nullptr;
    sp::MenuButton* m_corner = nullptr;
    sp::MenuButton* m_yes = nullptr;
    sp::MenuButton* m_no = nullptr;
    sp::MenuButton* m_promotions[4] = {};
    sp::Menu* m_dialogMenu = nullptr;
    sp::Sprite* m_dialogPanel = nullptr;
    sp::Sprite* m_dialogShade = nullptr;
};

} // namespace sugarplum
