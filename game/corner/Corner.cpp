/*
 * Builds the settings screen and turns touches into changes of one CornerSettings copy,
 * m_settings. A control changes that copy, refresh redraws every control from it, and keep writes
 * it to the store; volumes and mutes also go straight to the audio engine. Sliders are handled by
 * the layer's own touch methods, everything else by menu buttons whose callbacks capture this.
 * While a panel is open, m_panel is set and the controls beneath it ignore input.
 */
#include "corner/Corner.h"

#include "corner/BedTime.h"
#include "corner/ProgressReset.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"
#include "shell/Language.h"

#include <algorithm>

namespace sugarplum {

namespace {

using sp::SoundClass;

constexpr const char* kFont = "f_MarkerFelt.ttf";
constexpr sp::Color kInk{59, 42, 37};
// The groove runs from x 205 (volume 0) to x 440 (volume 1). Drawing, hit testing and the
// conversion back to a volume all use these two numbers, so they change together.
constexpr float kSliderLeft = 205;
constexpr float kSliderWidth = 235;
// This table and the two after it are indexed by the value of SoundClass, so their order has to
// follow the enumeration's.
constexpr std::array<float, 3> kRowY{430, 350, 270};
constexpr std::array<const char*, 3> kClassNames{"Music", "Voices", "Sounds"};
/// Heard when a slider is let go, at the class's new volume.
constexpr std::array<const char*, 3> kSamples{"", "m_selection.mp3", "m_click.mp3"};
constexpr int kPanelZ = 50;

std::size_t indexOf(SoundClass soundClass) {
    return static_cast<std::size_t>(soundClass);
}

const char* const kAboutLines[] = {
    "Nothing is collected, nothing goes over the network,",
    "no advertising, coins are not money.",
    "Sugarplum, version 1.0",
    "Fonts: Comfortaa, Comic Neue and Liberation Sans",
    "(SIL Open Font License 1.1), Open Sans (Apache License 2.0).",
    "Voices: Festival with the CMU ARCTIC SLT voice (free licence).",
    "Music and sounds: made for this game, the instruments",
    "of MuseScore General (MIT licence).",
};

} // namespace

std::unique_ptr<sp::Scene> Corner::createScene(sp::Engine& engine) {
    return createSceneWith<Corner>(engine);
}

// Clamps first, so the knob never leaves the groove: volume 0.5 gives x = 205 + 0.5 * 235 = 322.5.
sp::Vec2 Corner::sliderPoint(SoundClass soundClass, float volume) {
    return {kSliderLeft + std::clamp(volume, 0.0f, 1.0f) * kSliderWidth,
            kRowY[indexOf(soundClass)]};
}

sp::Vec2 Corner::mutePoint(SoundClass soundClass) {
    return {515, kRowY[indexOf(soundClass)]};
}

// Choices stand 100 apart: choice 0 at x 610, choice 3 at x 910.
sp::Vec2 Corner::playTimePoint(int choice) {
    return {610.0f + 100.0f * static_cast<float>(choice), 410};
}

// A null parent puts the text on the layer itself. With leftAligned, the point given is the middle
// of the text's left edge, which lets captions of different lengths start on one line.
sp::Label* Corner::addText(const std::string& text, float size, sp::Vec2 at, sp::Node* parent,
                           bool leftAligned) {
    sp::Label* label =
        (parent ? parent : this)->addChild(sp::Label::create(engine(), {text, kFont, size}), 5);
    label->setColor(kInk);
    if (leftAligned) {
        label->setAnchor({0.0f, 0.5f});
    }
    label->setPosition(at);
    return label;
}

// Wraps a callback without arguments in the one MenuButton expects, which passes the button. Any
// text becomes a child of the button, placed from half the button's size, so its position is
// relative to the button and not to the screen.
sp::MenuButton* Corner::addButton(sp::Menu& menu, const std::string& picture, sp::Vec2 at,
                                  const std::string& text, std::function<void()> pressed) {
    sp::MenuButton* button = menu.addButton(sp::MenuButton::create(
        engine(),
        {picture, "", at, [pressed = std::move(pressed)](sp::MenuButton*) { pressed(); }}));
    if (!text.empty()) {
        const sp::Size size = button->contentSize();
        addText(text, 26, {size.width / 2, size.height / 2 + 2}, button);
    }
    return button;
}

bool Corner::build() {
    // Read before anything is built, since refresh at the end shows these values.
    m_settings = CornerSettings::read(engine());
    addSprite("h_bg.jpg", {548, 320});
    m_board = addSprite("k_corner_board.png", {548, 320}, 1);
    addText("For grown-ups", 34, {548, 556}, nullptr);
    auto* menu = addChild(sp::Menu::create(engine()), 10);
    buildVolumes(*menu);
    buildPlayTime(*menu);
    buildGentleAndLanguage(*menu);
    // m_confirm is still null here. The callback reads it when pressed, not now, and buildPanels
    // has filled it by then.
    addButton(*menu, "k_wide_red.png", kResetPoint, "Reset progress",
              [this] { showPanel(m_confirm); });
    addButton(*menu, "k_wide.png", kAboutPoint, "About this game", [this] { showPanel(m_about); });
    m_note = addText("", 24, {548, 168}, nullptr);
    buildPanels();
    // Comes after all the builders: refresh uses the knobs, the buttons and the language label
    // without checking them for null.
    refresh();
    return true;
}

// Each class gets a caption, a track at depth 4 with its knob above at 6, and two buttons on the
// same spot. Both buttons do the same thing; refresh shows the one that matches the state. The
// knob starts at full volume only until that first refresh.
void Corner::buildVolumes(sp::Menu& menu) {
    for (SoundClass c : {SoundClass::Music, SoundClass::Voice, SoundClass::Effect}) {
        const std::size_t i = indexOf(c);
        addText(kClassNames[i], 28, {62, kRowY[i]}, nullptr, true);
        addSprite("k_slider_track.png", {kSliderLeft + kSliderWidth / 2, kRowY[i]}, 4);
        m_knobs[i] = addSprite("k_slider_knob.png", sliderPoint(c, 1.0f), 6);
        // Added second, so it covers the sound-on button while muted.
        m_soundOn[i] =
            addButton(menu, "k_btn_sound.png", mutePoint(c), "", [this, c] { toggleMute(c); });
        m_soundOff[i] =
            addButton(menu, "k_btn_muted.png", mutePoint(c), "", [this, c] { toggleMute(c); });
    }
}

// m_playChoices has a fixed size of four, matching kPlayMinuteChoices; a longer list of choices
// needs a longer array too. Each callback copies its minutes, as the loop variable is gone by the
// time of a press.
void Corner::buildPlayTime(sp::Menu& menu) {
    addText("Play time", 30, {570, 470}, nullptr, true);
    for (std::size_t i = 0; i < CornerSettings::kPlayMinuteChoices.size(); ++i) {
        const int minutes = CornerSettings::kPlayMinuteChoices[i];
        m_playChoices[i] = addButton(menu, "k_pill.png", playTimePoint(static_cast<int>(i)),
                                     minutes == 0 ? "Off" : std::to_string(minutes),
                                     [this, minutes] { choosePlayTime(minutes); });
    }
    addText("minutes, then the goodnight card", 20, {570, 366}, nullptr, true);
}

void Corner::buildGentleAndLanguage(sp::Menu& menu) {
    addText("Gentle play", 30, {570, 330}, nullptr, true);
    // On and off pictures share one point and one action, here and for the switch below, and
    // refresh leaves one of the two visible.
    m_gentleOff = addButton(menu, "k_toggle_off.png", kGentlePoint, "", [this] { toggleGentle(); });
    m_gentleOn = addButton(menu, "k_toggle_on.png", kGentlePoint, "", [this] { toggleGentle(); });
    addText("mice stay up longer, no cooking clocks", 20, {570, 290}, nullptr, true);
    addText("One switch", 28, {62, 195}, nullptr, true);
    m_switchOff = addButton(menu, "k_toggle_off.png", kSwitchPoint, "", [this] { toggleSwitch(); });
    m_switchOn = addButton(menu, "k_toggle_on.png", kSwitchPoint, "", [this] { toggleSwitch(); });
    addText("the highlight moves by itself; any key or tap acts", 20, {62, 155}, nullptr, true);
    addText("Language", 30, {570, 235}, nullptr, true);
    // The voice packs to choose from; with one pack only, it is shown and stays.
    auto* pill = addButton(menu, "k_pill.png", kLanguagePoint, "", [this] { nextLanguage(); });
    const sp::Size size = pill->contentSize();
    // The label is a child of the pill, so its position is worked out from the pill's size. Its
    // text is filled in by refresh.
    m_language = addText("", 22, {size.width / 2, size.height / 2 + 2}, pill);
}

void Corner::buildPanels() {
    // Makes the shared part of a panel: a holder at depth 50, above the main menu's 10, with a
    // shade, the board and a menu of its own. The holder goes into the member passed by reference
    // and starts hidden; the menu is returned for the caller's buttons.
    auto panel = [this](sp::Node*& holder) {
        holder = addChild(std::make_unique<sp::Node>(engine()), kPanelZ);
        auto* shade = addSprite("e_overlay_black.png", {548, 320}, 0, holder);
        shade->setOpacity(160);
        addSprite("g_gate_panel.png", {548, 320}, 1, holder);
        holder->setVisible(false);
        auto* menu = holder->addChild(sp::Menu::create(engine()), 10);
        return menu;
    };
    sp::Menu* confirm = panel(m_confirm);
    addText("Reset all progress?", 36, {548, 562}, m_confirm);
    addText("Coins, clothes, stickers, the best score", 28, {548, 490}, m_confirm);
    addText("and the games under way start again.", 28, {548, 452}, m_confirm);
    addText("The settings of this corner stay.", 24, {548, 370}, m_confirm);
    addButton(*confirm, "k_wide_red.png", kConfirmResetPoint, "Reset", [this] { confirmReset(); });
    addButton(*confirm, "k_wide.png", kKeepPoint, "Keep", [this] { showPanel(nullptr); });

    sp::Menu* about = panel(m_about);
    addText("About this game", 34, {548, 562}, m_about);
    // One height for each entry of kAboutLines, in the same order; a line added there needs a
    // height here, or the loop reads past the end. The wider gaps separate the subjects.
    constexpr float kLineY[] = {490, 452, 388, 330, 292, 236, 180, 142};
    for (std::size_t i = 0; i < std::size(kAboutLines); ++i) {
        addText(kAboutLines[i], 26, {548, kLineY[i]}, m_about);
    }
    addButton(*about, "k_wide.png", kPanelClosePoint, "Close", [this] { showPanel(nullptr); });
}

// Derives everything from m_settings and changes none of it, so it can be called after any change.
// A muted class keeps its knob where the volume is, only fainter.
void Corner::refresh() {
    for (std::size_t i = 0; i < m_knobs.size(); ++i) {
        const auto c = static_cast<SoundClass>(i);
        m_knobs[i]->setPosition(sliderPoint(c, m_settings.volume[i]));
        m_knobs[i]->setOpacity(m_settings.muted[i] ? 110 : 255);
        m_soundOff[i]->setVisible(m_settings.muted[i]);
        m_soundOn[i]->setVisible(!m_settings.muted[i]);
    }
    for (std::size_t i = 0; i < m_playChoices.size(); ++i) {
        const bool chosen = CornerSettings::kPlayMinuteChoices[i] == m_settings.playMinutes;
        // White leaves the picture's own colours; the chosen pill is tinted green.
        m_playChoices[i]->setColor(chosen ? sp::Color{143, 209, 106} : sp::Color{255, 255, 255});
    }
    m_gentleOn->setVisible(m_settings.gentlePlay);
    m_gentleOff->setVisible(!m_settings.gentlePlay);
    m_switchOn->setVisible(m_settings.switchPlay);
    m_switchOff->setVisible(!m_settings.switchPlay);
    // The stored number is one more than the index: 0 shows "System", 1 shows kLanguages[0]. The
    // subtraction is reached only for values other than 0.
    m_language->setText(
        m_settings.language == 0
            ? std::string("System")
            : std::string(kLanguages[static_cast<std::size_t>(m_settings.language - 1)]));
}

// Writes all the settings, not just the one that changed.
void Corner::keep() {
    m_settings.write(engine());
}

// During a drag kept is false: the change is heard and shown but not stored, which spares a write
// for every movement. Letting go passes true, which stores the value and plays the sample.
void Corner::setVolume(SoundClass soundClass, float volume, bool kept) {
    m_settings.volumeOf(soundClass) = std::clamp(volume, 0.0f, 1.0f);
    // Moving a slider is meant to be heard.
    m_settings.mutedOf(soundClass) = false;
    applyVolumes(engine(), m_settings);
    refresh();
    if (kept) {
        keep();
        // Testing the first character skips classes that have no sample name.
        if (const char* sample = kSamples[indexOf(soundClass)]; *sample) {
            playEffect(sample);
        }
    }
}

// Only the flag changes, so unmuting brings back the volume set before.
void Corner::toggleMute(SoundClass soundClass) {
    if (m_panel) {
        return;
    }
    bool& muted = m_settings.mutedOf(soundClass);
    muted = !muted;
    applyVolumes(engine(), m_settings);
    refresh();
    keep();
}

void Corner::choosePlayTime(int minutes) {
    if (m_panel) {
        return;
    }
    m_settings.playMinutes = minutes;
    // Without a BedTime for this engine there is nothing to restart, but the choice is still shown
    // and stored.
    if (BedTime* bedTime = BedTime::of(engine())) {
        // The minutes count from now.
        bedTime->setLimit(minutes);
    }
    refresh();
    keep();
}

void Corner::toggleGentle() {
    if (m_panel) {
        return;
    }
    m_settings.gentlePlay = !m_settings.gentlePlay;
    refresh();
    keep();
}

void Corner::toggleSwitch() {
    if (m_panel) {
        return;
    }
    m_settings.switchPlay = !m_settings.switchPlay;
    refresh();
    keep();
}

void Corner::nextLanguage() {
    if (m_panel) {
        return;
    }
    // The system's, then each language whose pack is installed, in turn.
    std::vector<int> choices{0};
    // Turns each installed code into the number the settings keep, its place in kLanguages plus
    // one, because 0 is taken by the system's language.
    for (const std::string& code : installedLanguages(engine())) {
        const auto it = std::find(kLanguages.begin(), kLanguages.end(), code);
        choices.push_back(static_cast<int>(it - kLanguages.begin()) + 1);
    }
    const auto here = std::find(choices.begin(), choices.end(), m_settings.language);
    // Steps to the next choice and wraps to the first. With choices {0, 1}, 0 leads to 1 and 1
    // back to 0; a stored language that is not among the choices also leads to 0.
    m_settings.language =
        here == choices.end() || here + 1 == choices.end() ? choices.front() : *(here + 1);
    refresh();
    keep();
    // Gets the engine and not m_settings, so it is called once the new choice is in the store.
    applyLanguage(engine());
}

// Null closes whatever is open. A request to open a panel while another is up is refused, so at
// most one is ever visible.
void Corner::showPanel(sp::Node* panel) {
    if (panel && m_panel) {
        return;
    }
    for (sp::Node* p : {m_confirm, m_about}) {
        p->setVisible(p == panel);
    }
    m_panel = panel;
    // Opening a panel clears the message left by an earlier reset; closing one leaves the note
    // alone.
    if (panel) {
        m_note->setText("");
    }
}

// Closes the panel before setting the note, which appears on the board below. m_settings needs no
// new reading, as the corner's own keys are not among those reset.
void Corner::confirmReset() {
    const std::string copy = resetProgress(engine());
    showPanel(nullptr);
    m_note->setText(copy.empty() ? "Progress reset: a new game begins."
                                 : "Progress reset: a new game begins. A copy is kept.");
}

// A touch that lands on a slider starts a drag and moves the knob there at once. The area is x 175
// to 470 and 32 above or below the row; rows are 80 apart, so two areas never overlap.
bool Corner::onTouchBegan(const sp::Touch& touch) {
    if (m_panel) {
        return false;
    }
    for (std::size_t i = 0; i < m_knobs.size(); ++i) {
        const float y = kRowY[i];
        const sp::Vec2 p = touch.location;
        // The whole groove and the knob's height take the finger.
        if (p.x >= kSliderLeft - 30 && p.x <= kSliderLeft + kSliderWidth + 30 &&
            std::abs(p.y - y) <= 32) {
            m_dragging = static_cast<int>(i);
            setVolume(static_cast<SoundClass>(i), (p.x - kSliderLeft) / kSliderWidth, false);
            return true;
        }
    }
    return false;
}

// Only x matters once a drag has begun, so the finger may wander off the row and still move the
// same slider. Beyond the ends setVolume clamps: x 180 gives -25 / 235, which becomes 0.
void Corner::onTouchMoved(const sp::Touch& touch) {
    if (m_dragging >= 0) {
        setVolume(static_cast<SoundClass>(m_dragging),
                  (touch.location.x - kSliderLeft) / kSliderWidth, false);
    }
}

void Corner::onTouchEnded(const sp::Touch& touch) {
    if (m_dragging >= 0) {
        const auto c = static_cast<SoundClass>(m_dragging);
        // Ends the drag before the final value is set and stored.
        m_dragging = -1;
        setVolume(c, (touch.location.x - kSliderLeft) / kSliderWidth, true);
    }
}

} // namespace sugarplum
