/*
 * Builds the home menu out of several separate menus and routes their buttons to a few callbacks.
 * init() builds the parts, then slides the character in and shows the play button after one
 * second, which is also when playButtonMove() starts to offer it to the coach and the keyboard.
 * m_menuBusy is the shared gate: the exit dialog and the logo's bounce set it, and the main menu,
 * sound toggle and corner button check it before they act. The ways to another scene both clean up
 * this layer and then replace the scene.
 */
#include "menus/home/Home.h"

#include "action/Actions.h"
#include "gate/GrownUps.h"
#include "kit/Animations.h"
#include "kit/MyClass.h"
#include "kit/Rocking.h"
#include "runtime/Engine.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"
#include "shell/MusicState.h"
#include "shell/Places.h"
#include "shell/PrivateMessage.h"
#include "shell/SceneFactory.h"

#include <string>

namespace sugarplum {

namespace {

constexpr const char* kMusic = "m_bg.mp3";
constexpr const char* kClick = "m_click.mp3";

} // namespace

std::unique_ptr<sp::Scene> Home::createScene(sp::Engine& engine) {
    return createSceneWith<Home>(engine);
}

bool Home::init() {
    setKeyboardEnabled(true);
    m_keyboard.attach();
    // The source can be set before the button exists, because playButtonMove() answers with no
    // move while m_play is null.
    m_coach.setSource([this] { return playButtonMove(); });
    m_coach.attach();
    buildExitDialog();
    buildSoundToggle();
    buildPicture();
    buildMainMenu();
    buildCornerButton();

    // The slide is started here rather than from the timeline's first call, so the character
    // arrives in the very frame the play button appears.
    m_character->runAction(sp::act::moveTo(1.0, {548, 320}));
    runAction(sp::act::sequence(sp::act::delay(1.0),
                                sp::act::call([this] { m_play->setVisible(true); })));
    return true;
}

// The music starts once the menu is the running scene, right after its arrival is announced.
void Home::onEnter() {
    // State 1 is music on and 0 is off; the sound toggle writes the same two values.
    if (getMusicState() == 1) {
        engine().audio().playBackgroundMusic(kMusic, true);
    }
}

// The helper adds to m_dialogMenu, so the menu has to be made before the first button. The layers
// stack by z: shade 512, panel 513, buttons 515. All three start hidden and are switched together
// by showExitDialog().
void Home::buildExitDialog() {
    auto button = [this](const char* normal, const char* pressed, sp::Vec2 position) {
        return m_dialogMenu->addButton(sp::MenuButton::create(
            engine(), {normal, pressed, position,
                       [this](sp::MenuButton* sender) { backMenuCallback(sender); }}));
    };
    m_dialogMenu = addChild(sp::Menu::create(engine()), 515);
    m_yes = button("e_btn_yes.png", "e_btn_yes_p.png", {350, 515});
    m_no = button("e_btn_no.png", "e_btn_no_p.png", {680, 515});
    const sp::Vec2 iconPositions[4] = {{360, 360}, {660, 360}, {360, 200}, {660, 200}};
    for (int n = 1; n <= 4; ++n) {
        const std::string icon = "sh_moreGames" + std::to_string(n) + ".png";
        m_promotions[n - 1] = button(icon.c_str(), "", iconPositions[n - 1]);
        Animations::scaleUpDown2(m_promotions[n - 1]);
    }
    m_dialogMenu->setVisible(false);

    m_dialogPanel = addChild(sp::Sprite::create(engine(), "e_overlay.png"), 513);
    m_dialogPanel->setPosition({550, 320});
    m_dialogPanel->setVisible(false);

    m_dialogShade = addChild(sp::Sprite::create(engine(), "e_overlay_black.png"), 512);
    m_dialogShade->setPosition({548, 320});
    m_dialogShade->setVisible(false);
    m_dialogShade->setOpacity(200);
}

// Two buttons share one spot and one callback, and m_soundOff's visibility tells which state is on
// show. m_soundOn starts visible even with the music off, when it lies covered.
void Home::buildSoundToggle() {
    auto* soundMenu = addChild(sp::Menu::create(engine()), 1);
    auto toggle = [this, soundMenu](const char* picture) {
        return soundMenu->addButton(
            sp::MenuButton::create(engine(), {picture, "", m_soundTogglePosition,
                                              [this](sp::MenuButton*) { menuSoundCallback(); }}));
    };
    m_soundOn = toggle("h_btn_soundOn.png");
    // Added second, so it covers the sound-on button while the music is off.
    m_soundOff = toggle("h_btn_soundOff.png");
    m_soundOff->setVisible(getMusicState() == 0);
}

void Home::buildPicture() {
    auto* background = addChild(sp::Sprite::create(engine(), "h_bg.jpg"), 0);
    background->setPosition({548, 320});

    // The character covers the screen; its eyes and hair sit on its centre.
    m_character = addChild(sp::Sprite::create(engine(), "h_chr.png"), 0);
    // Starts 1000 points left of its resting x of 548 (548 - 1000 = -452), the distance the slide
    // in init() covers in 1.0 s.
    m_character->setPosition({-452, 320});
    auto* eyes = m_character->addChild(sp::Sprite::create(engine(), "h_chr_eyes.png"), 0);
    eyes->setPosition({548, 320});
    MyClass::eyeOpenClose(eyes, "h_chr_eyes.png", "h_chr_eyesClosed.png");
    auto* hair = m_character->addChild(sp::Sprite::create(engine(), "h_chr_hairs.png"), 0);
    hair->setPosition({548, 320});
}

// Each button gets its actions while a local pointer still owns it. The moves into addButton()
// leave those locals empty, so later code must use the members.
void Home::buildMainMenu() {
    auto handler = [this](sp::MenuButton* sender) { eventHandler(sender); };
    auto create = [&](const char* normal, const char* pressed, sp::Vec2 position) {
        return sp::MenuButton::create(engine(), {normal, pressed, position, handler});
    };
    auto logo = create("h_logo.png", "", m_logoPosition);
    // One full turn, so the logo ends upright.
    logo->runAction(sp::act::rotateBy(1.0, 360));

    auto play = create("h_btn_play.png", "h_btn_play_p.png", m_playPosition);
    // Hidden until the timeline in init() shows it; its pulse and rocking are already set up by
    // then.
    play->setVisible(false);
    play->runAction(sp::act::repeatForever(
        sp::act::sequence(sp::act::scaleTo(0.5, 1.0f), sp::act::scaleTo(0.5, 0.9f))));
    rock(play.get(), Swing::Lively);

    auto moreGames = create("h_btn_moreGames.png", "", m_moreGamesPosition);
    rock(moreGames.get(), Swing::Lively);
    auto rateUs = create("h_btn_rateUs.png", "", m_rateUsPosition);
    rock(rateUs.get(), Swing::Lively);

    auto* mainMenu = addChild(sp::Menu::create(engine()), 20);
    m_play = mainMenu->addButton(std::move(play));
    m_rateUs = mainMenu->addButton(std::move(rateUs));
    m_moreGames = mainMenu->addButton(std::move(moreGames));
    m_logo = mainMenu->addButton(std::move(logo));
}

void Home::buildCornerButton() {
    // Above the main menu: the logo's box reaches into this corner.
    auto* menu = addChild(sp::Menu::create(engine()), 21);
    m_corner = menu->addButton(sp::MenuButton::create(
        engine(), {"k_btn_corner.png", "", m_cornerPosition, [this](sp::MenuButton*) {
                       // Quiet: nothing here rewards a child's tap.
                       if (!m_menuBusy) {
                           // openCorner() is handed over as a callback and does not run from the
                           // tap itself.
                           engine().grownUps().ask([this] { openCorner(); });
                       }
                   }}));
}

void Home::openCorner() {
    // Clean-up comes first, so the menu's running actions stop before the change of scene.
    cleanup();
    engine().director().replaceScene(sceneAt(Place::Corner)(engine()), 0.5);
}

// The click sounds even when the menu is busy; only the action behind the button is held back.
void Home::eventHandler(sp::MenuButton* sender) {
    engine().audio().stopAllEffects();
    playEffect(kClick);
    if (m_menuBusy) {
        return;
    }
    if (sender == m_play) {
        cleanup();
        engine().director().replaceScene(sceneAt(Place::Chooser)(engine()), 1.0);
    } else if (sender == m_logo) {
        // Busy for the 0.2 s of the bounce, so a second tap cannot start another one on top of it.
        m_menuBusy = true;
        m_logo->runAction(sp::act::sequence(sp::act::scaleTo(0.1, 1.1f),
                                            sp::act::scaleTo(0.1, 1.0f),
                                            sp::act::call([this] { m_menuBusy = false; })));
    } else if (sender == m_rateUs) {
        privateMessage(engine(), "rateUs");
    } else if (sender == m_moreGames) {
        privateMessage(engine(), "moreGames");
    }
}

void Home::menuSoundCallback() {
    if (m_menuBusy) {
        return;
    }
    // The off button is tested first because both can be visible: when the scene starts with the
    // music off, the on button is merely covered. Testing m_soundOn first would then switch off
    // music that is not playing.
    if (m_soundOff->isVisible()) {
        setMusicState(1);
        m_soundOff->setVisible(false);
        m_soundOn->setVisible(true);
        engine().audio().playBackgroundMusic(kMusic, true);
    } else if (m_soundOn->isVisible()) {
        setMusicState(0);
        m_soundOff->setVisible(true);
        m_soundOn->setVisible(false);
        engine().audio().stopBackgroundMusic();
    }
}

std::optional<NextMove> Home::playButtonMove() const {
    if (!m_play || !m_play->isShown()) {
        return std::nullopt;
    }
    return NextMove{
        .item = m_play, .gesture = NextMove::Gesture::Tap, .howToLine = "m_howto_play.mp3"};
}

// Keys of code Other are offered to the keyboard play first. The back key toggles the exit dialog
// and then guards itself for 1.0 s, so a second press within that second is ignored and the dialog
// does not flip straight back.
void Home::onKeyReleased(const sp::KeyEvent& key) {
    if (key.code == sp::KeyCode::Other && m_keyboard.keyReleased(key.name)) {
        return;
    }
    if (key.code != sp::KeyCode::Back || m_backKeyGuard) {
        return;
    }
    m_backKeyGuard = true;
    playEffect(kClick);
    showExitDialog(!m_dialogOpen);
    runAction(
        sp::act::sequence(sp::act::delay(1.0), sp::act::call([this] { m_backKeyGuard = false; })));
}

// Yes ends the game and returns with the dialog still up. The other five buttons close it, and a
// promotion first sends its own message: the third sends "icon3".
void Home::backMenuCallback(sp::MenuButton* sender) {
    playEffect(kClick);
    if (sender == m_yes) {
        engine().director().end();
        return;
    }
    for (int n = 1; n <= 4; ++n) {
        if (sender == m_promotions[n - 1]) {
            privateMessage(engine(), "icon" + std::to_string(n));
        }
    }
    showExitDialog(false);
}

// Keeps the three dialog nodes and both flags in step. The back key reads m_dialogOpen rather than
// m_menuBusy to decide between opening and closing, since the logo's bounce sets m_menuBusy too.
void Home::showExitDialog(bool open) {
    m_dialogMenu->setVisible(open);
    m_dialogPanel->setVisible(open);
    m_dialogShade->setVisible(open);
    m_dialogOpen = open;
    m_menuBusy = open;
}

void Home::playEffect(const char* file) {
    engine().audio().playEffect(file, false);
}

} // namespace sugarplum
