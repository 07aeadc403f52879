/*
 * Holds a link back until a sum is answered. open() draws a new sum and stores the link, and
 * handle() turns presses and releases into a choice, giving the link back only for the right
 * number. The node tree is built on the first open and reused afterwards, with the buttons and
 * labels kept as plain pointers into it. Whether the gate is open rests only on m_link holding a
 * value.
 */
#include "sdl/ParentGate.h"

#include "runtime/Engine.h"
#include "runtime/Renderer.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

#include <algorithm>

namespace sp::sdl {

namespace {

constexpr Vec2 kCentre{548, 320};
constexpr std::array<Vec2, 3> kAnswerPositions{{{368, 225}, {548, 225}, {728, 225}}};
constexpr Vec2 kCancelPosition{846, 508};
/// Hit boxes of buttons drawn without a picture.
constexpr Size kAnswerSize{150, 150};
constexpr Size kCancelSize{96, 96};
constexpr float kPressedScale = 0.92f;
// Follows the answers' indices 0 to 2 in m_buttons. The number and choice arrays have no such
// entry.
constexpr int kCancel = 3;

// Indexed by value; open() asks for 9 at most, so the table covers every number it uses.
const char* const kNumberWords[] = {"zero",  "one",   "two",  "three", "four",   "five",  "six",
                                    "seven", "eight", "nine", "ten",   "eleven", "twelve"};

/// Darkens everything drawn before it, so the gate stands out from the game underneath.
class ScreenShade final : public Node {
public:
    using Node::Node;
    void draw(Renderer& renderer, const Transform&) const override {
        renderer.fillScreen(Color::black(), opacity());
    }
};

int between(std::mt19937& random, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

} // namespace

ParentGate::ParentGate(Engine& engine, GateLook look, std::uint32_t seed)
    : m_engine(engine), m_look(std::move(look)), m_random(seed) {}

// Defined here because the header only forward-declares Node, and destroying the unique_ptr needs
// the complete type.
ParentGate::~ParentGate() = default;

void ParentGate::build() {
    m_root = std::make_unique<Node>(m_engine);
    auto shade = std::make_unique<ScreenShade>(m_engine);
    shade->setOpacity(150);
    m_root->addChild(std::move(shade));
    if (!m_look.panel.empty()) {
        m_root->addChild(Sprite::create(m_engine, m_look.panel))->setPosition(kCentre);
    }
    // The parent owns the label; the returned pointer stays good only while the tree lives.
    auto text = [&](const std::string& value, float size, Vec2 at, Node& parent) {
        Label* label = parent.addChild(Label::create(m_engine, {value, m_look.font, size}));
        label->setColor(m_look.ink);
        label->setPosition(at);
        return label;
    };
    text("For grown-ups", 38, {548, 468}, *m_root);
    m_question = text("", 44, {548, 362}, *m_root);

    auto button = [&](const std::string& picture, Size bare, Vec2 at) -> Node* {
        std::unique_ptr<Sprite> sprite =
            picture.empty() ? Sprite::createEmpty(m_engine) : Sprite::create(m_engine, picture);
        // Without a picture there is no picture size to go by, so the bare size gives the button
        // its hit box.
        if (picture.empty()) {
            sprite->setContentSize(bare);
        }
        sprite->setAnchor({0.5f, 0.5f});
        sprite->setPosition(at);
        return m_root->addChild(std::move(sprite));
    };
    for (std::size_t i = 0; i < kAnswerPositions.size(); ++i) {
        m_buttons[i] = button(m_look.answer, kAnswerSize, kAnswerPositions[i]);
        // The number is a child of its button, so it is placed from the button's own size: a bare
        // 150 by 150 button puts it at 75, 75.
        const Size size = m_buttons[i]->contentSize();
        m_numbers[i] = text("", 64, {size.width / 2, size.height / 2}, *m_buttons[i]);
    }
    m_buttons[kCancel] = button(m_look.cancel, kCancelSize, kCancelPosition);
    if (m_look.cancel.empty()) {
        const Size size = m_buttons[kCancel]->contentSize();
        text("x", 48, {size.width / 2, size.height / 2}, *m_buttons[kCancel]);
    }
}

void ParentGate::open(std::string link) {
    if (!m_root) {
        build();
    }
    // The ranges keep the answer between 5 and 16.
    const int a = between(m_random, 3, 9);
    const int b = between(m_random, 2, 7);
    m_answer = a + b;
    m_question->setText(std::string("What is ") + kNumberWords[a] + " plus " + kNumberWords[b] +
                        "?");
    // Two wrong numbers close to the answer, so that none stands out.
    std::array<int, 3> choices{m_answer, 0, 0};
    // Only an accepted number advances the count. The answer sits in slot 0, so an offset of 0 is
    // refused as a duplicate. For 3 plus 2, offsets -2, -2, 1 give 3, a refused 3, then 6. Even
    // the smallest answer, 5, leaves six candidates, so two can be found.
    for (std::size_t filled = 1; filled < choices.size();) {
        const int near = m_answer + between(m_random, -3, 3);
        if (near > 0 && std::find(choices.begin(), choices.begin() + filled, near) ==
                            choices.begin() + filled) {
            choices[filled++] = near;
        }
    }
    std::shuffle(choices.begin(), choices.end(), m_random);
    m_choices = choices;
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        m_numbers[i]->setText(std::to_string(m_choices[i]));
    }
    m_pressed = -1;
    press(-1);
    // The gate counts as open from here, even for an empty link.
    m_link = std::move(link);
}

const std::string& ParentGate::question() const {
    static const std::string kNone;
    return m_question ? m_question->text() : kNone;
}

Vec2 ParentGate::answerPoint(int index) const {
    return kAnswerPositions[static_cast<std::size_t>(index)];
}

Vec2 ParentGate::cancelPoint() const {
    return kCancelPosition;
}

int ParentGate::buttonAt(Vec2 point) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i] && m_buttons[i]->boundingBox().contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Changes only the look; m_pressed is the caller's to keep. Needs the buttons built, and -1
// matches none, so all return to full size.
void ParentGate::press(int button) {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setScale(static_cast<int>(i) == button ? kPressedScale : 1.0f);
    }
}

void ParentGate::close() {
    m_link.reset();
    m_pressed = -1;
}

std::optional<std::string> ParentGate::handle(const InputEvent& event) {
    if (!isOpen()) {
        return std::nullopt;
    }
    using Kind = InputEvent::Kind;
    switch (event.kind) {
    case Kind::Back:
        close();
        break;
    case Kind::Down:
        // A touch that starts outside the buttons stores -1, so releasing it over one chooses
        // nothing.
        m_pressed = buttonAt(event.point);
        press(m_pressed);
        break;
    case Kind::Move:
        // Sliding off a button lets it go up; sliding back presses it again.
        press(m_pressed >= 0 && buttonAt(event.point) == m_pressed ? m_pressed : -1);
        break;
    case Kind::Up: {
        const int chosen = m_pressed >= 0 && buttonAt(event.point) == m_pressed ? m_pressed : -1;
        m_pressed = -1;
        press(-1);
        // Tested before the answers, since index 3 would lie past the end of m_choices.
        if (chosen == kCancel) {
            close();
        } else if (chosen >= 0) {
            std::optional<std::string> link;
            if (m_choices[static_cast<std::size_t>(chosen)] == m_answer) {
                // Copied before close() clears m_link; a wrong number leaves the result empty.
                link = m_link;
            }
            close();
            return link;
        }
        break;
    }
    case Kind::Key:
    case Kind::Background:
    case Kind::Foreground:
        break;
    }
    return std::nullopt;
}

} // namespace sp::sdl
