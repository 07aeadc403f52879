#pragma once

#include "shell/Coach.h"
#include "shell/Places.h"
#include "shell/SceneFactory.h"

#include <functional>
#include <optional>
#include <string>

namespace sp {
class MenuButton;
class ParticleSystem;
class Sprite;
} // namespace sp

namespace sugarplum {

class GameLayer;

/// Where the completion panel of a scene leads, and how it differs from the others.
struct CompletionRules {
    Place playAgain;
    Place next;
    /// Written 0 before play again restarts the activity; empty: nothing is written.
    std::string resetKey;
    /// Whether the done button and the panel's buttons stop all sound effects first.
    bool doneStopsEffects = true;
    bool panelStopsEffects = true;
};

/// The end of an activity: the wobbling done button, the fanfare with its burst, and the panel
/// that drops in 3.0 s later with home, rate us, play again, next and more games.
class CompletionPanel {
public:
    using ButtonHandler = std::function<void(sp::MenuButton*)>;

    /// Builds the panel (hidden above the screen, z 500) with its five buttons, and the done
    /// button (hidden, wobbling, own menu at z 25) that completes the activity. Right after the
    /// scene frame, before the scene's own content.
    void build(GameLayer& layer, CompletionRules rules);
    /// The panel alone, for a scene that builds its done button later with a handler of its own.
    void buildPanel(GameLayer& layer, CompletionRules rules);
    /// Builds the done button alone, where a scene builds it later than the panel.
    void buildDoneButton(ButtonHandler doneHandler);
    /// The burst "p_scene_done.plist" at the centre, z 50, stopped; later in the build.
    void buildBurst();

    /// The activity is finished: the done button appears.
    void showDoneButton();
    bool isDoneButton(const sp::MenuButton* sender) const { return sender && sender == m_done; }
    /// The done button was pressed: fanfare and burst now, the panel in 3.0 s.
    void complete();
    /// A panel button was pressed.
    void onPanelButton(sp::MenuButton* sender);

    sp::Sprite* panel() const { return m_panel; }
    sp::MenuButton* doneButton() const { return m_done; }
    /// The done button to tap once it is shown, as the scene's last move; none before or after.
    std::optional<NextMove> nextMove() const;

private:
    GameLayer* m_layer = nullptr;
    CompletionRules m_rules;
    sp::Sprite* m_panel = nullptr;
    sp::MenuButton* m_home = nullptr;
    sp::MenuButton* m_rateUs = nullptr;
    sp::MenuButton* m_playAgain = nullptr;
    sp::MenuButton* m_next = nullptr;
    sp::MenuButton* m_moreGames = nullptr;
    sp::MenuButton* m_done = nullptr;
    sp::ParticleSystem* m_burst = nullptr;
};

} // namespace sugarplum
