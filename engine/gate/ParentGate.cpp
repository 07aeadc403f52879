/*
 * Asks a sum in words and runs a stored callback once its answer is typed. The gate counts as open
 * exactly while m_passed holds a callback; the node tree is built at the first open() and then
 * kept. handle() turns a press and release on the same key, or a keyboard digit, into choose(),
 * which edits m_typed, judges a full answer or closes. showState() copies the typed digits and the
 * lock into the nodes, so choose() and advance() call it after changing either. The lock and the
 * count of wrong answers outlive close().
 */
#include "gate/ParentGate.h"

#include "gate/NumberWords.h"
#include "platform/InputEvent.h"
#include "runtime/Engine.h"
#include "runtime/Renderer.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

#include <cmath>

namespace sp {

namespace {

constexpr Vec2 kCentre{548, 320};
constexpr Vec2 kCancelPosition{964, 588};
/// The pad: digits 1 to 5 over 6 to 9 and 0, the erase key beside the answer's places.
constexpr float kKeyStep = 116;
constexpr float kTopRowY = 256;
constexpr float kBottomRowY = 146;
constexpr float kSlotY = 360;
constexpr float kNoteY = 66;
constexpr float kSlotStep = 96;
// At x = 548 + 232 = 780, right of the last answer place at 644 and straight above the keys 5 and
// 0.
constexpr Vec2 kErasePosition{548 + 2 * kKeyStep, kSlotY};
/// Hit boxes of buttons drawn without a picture.
constexpr Size kKeySize{100, 100};
constexpr Size kCancelSize{96, 96};
constexpr float kPressedScale = 0.92f;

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

Vec2 digitPosition(int digit) {
    // 1 2 3 4 5 over 6 7 8 9 0.
    const int place = digit == 0 ? 9 : digit - 1;
    // The remainder gives the column, less 2 so that the middle one lies on the centre: digit 7
    // has place 6, column 1 - 2 = -1, so x = 548 - 116 = 432 in the bottom row.
    return {kCentre.x + static_cast<float>(place % 5 - 2) * kKeyStep,
            place < 5 ? kTopRowY : kBottomRowY};
}

} // namespace

ParentGate::ParentGate(Engine& engine, GateLook look, std::uint32_t seed)
    : m_engine(engine), m_look(std::move(look)), m_random(seed) {}

ParentGate::~ParentGate() = default;

// Runs once, while m_root is null. The root owns the whole tree; m_question, m_note, m_pad,
// m_slotDigits and m_keys are plain pointers into it.
void ParentGate::build() {
    m_root = std::make_unique<Node>(m_engine);
    auto shade = std::make_unique<ScreenShade>(m_engine);
    shade->setOpacity(150);
    // Added before the panel and the keys, or it would darken them as well.
    m_root->addChild(std::move(shade));
    if (!m_look.panel.empty()) {
        m_root->addChild(Sprite::create(m_engine, m_look.panel))->setPosition(kCentre);
    }
    auto text = [&](const std::string& value, float size, Vec2 at, Node& parent) {
        Label* label = parent.addChild(Label::create(m_engine, {value, m_look.font, size}));
        label->setColor(m_look.ink);
        label->setPosition(at);
        return label;
    };
    auto button = [&](const std::string& picture, Size bare, Vec2 at, Node& parent) -> Node* {
        std::unique_ptr<Sprite> sprite =
            picture.empty() ? Sprite::createEmpty(m_engine) : Sprite::create(m_engine, picture);
        // An empty sprite needs a size of its own, since keyAt() finds keys by their bounding
        // boxes.
        if (picture.empty()) {
            sprite->setContentSize(bare);
        }
        sprite->setAnchor({0.5f, 0.5f});
        sprite->setPosition(at);
        return parent.addChild(std::move(sprite));
    };
    auto centreOf = [](Node& node) {
        const Size size = node.contentSize();
        return Vec2{size.width / 2, size.height / 2};
    };
    text("For grown-ups", 36, {548, 570}, *m_root);
    m_question[0] = text("", 36, {548, 506}, *m_root);
    m_question[1] = text("", 36, {548, 464}, *m_root);
    m_note = text("", 30, {548, kNoteY}, *m_root);

    // The places, the digits and the erase key hang on one node, so showState() hides them with
    // one call.
    m_pad = m_root->addChild(std::make_unique<Node>(m_engine));
    for (int i = 0; i < kDigits; ++i) {
        // The places stand at x = 452, 548 and 644; i - 1 centres exactly three of them.
        const Vec2 at{kCentre.x + static_cast<float>(i - 1) * kSlotStep, kSlotY};
        Node* slot = button(m_look.slot, kKeySize, at, *m_pad);
        m_slotDigits[static_cast<std::size_t>(i)] = text("", 60, centreOf(*slot), *slot);
    }
    for (int digit = 0; digit <= 9; ++digit) {
        Node* key = button(m_look.key, kKeySize, digitPosition(digit), *m_pad);
        text(std::to_string(digit), 56, centreOf(*key), *key);
        m_keys[static_cast<std::size_t>(digit)] = key;
    }
    m_keys[kErase] = button(m_look.erase, kKeySize, kErasePosition, *m_pad);
    if (m_look.erase.empty()) {
        text("<", 56, centreOf(*m_keys[kErase]), *m_keys[kErase]);
    }
    // A child of the root, not of the pad, so that it stays in reach while a lock hides the pad.
    m_keys[kCancel] = button(m_look.cancel, kCancelSize, kCancelPosition, *m_root);
    if (m_look.cancel.empty()) {
        text("x", 48, centreOf(*m_keys[kCancel]), *m_keys[kCancel]);
    }
}

// Draws a new sum and empties the typed digits. The smallest answer is 100 + 11 = 111, so it
// always fills the three places. The note and the count of wrong answers are left to the caller.
void ParentGate::newQuestion() {
    // A three-digit sum a grown-up reads at a glance; the words keep a child from reading it.
    const int tens = between(m_random, 10, 89) * 10;
    int ones = between(m_random, 11, 99);
    if (tens + ones > 999) {
        ones = 999 - tens;
    }
    m_answer = tens + ones;
    m_question[0]->setText("What is " + numberInWords(tens));
    m_question[1]->setText("plus " + numberInWords(ones) + "?");
    m_typed.clear();
}

void ParentGate::open(std::function<void()> passed) {
    if (!m_root) {
        build();
    }
    // Must be asked before m_passed is set below. A gate already open keeps its question and typed
    // digits and changes only its callback.
    if (!isOpen()) {
        newQuestion();
        m_note->setText("");
    }
    m_passed = std::move(passed);
    m_pressed = -1;
    press(-1);
    showState();
}

std::string ParentGate::question() const {
    if (!m_question[0]) {
        return {};
    }
    return m_question[0]->text() + " " + m_question[1]->text();
}

Vec2 ParentGate::keyPoint(int key) const {
    if (key == kCancel) {
        return kCancelPosition;
    }
    if (key == kErase) {
        return kErasePosition;
    }
    return digitPosition(key);
}

// The key under `point`, or -1. Boxes are compared with the screen point directly, which holds
// because the root and the pad are never moved or scaled.
int ParentGate::keyAt(Vec2 point) const {
    for (int key = 0; key < kKeys; ++key) {
        const Node* node = m_keys[static_cast<std::size_t>(key)];
        // The parent counts too: during a lock the pad is hidden, not its keys, and cancel alone
        // can be hit.
        if (node && node->isVisible() && node->parent()->isVisible() &&
            node->boundingBox().contains(point)) {
            return key;
        }
    }
    return -1;
}

// Draws `key` pressed and the others released; -1 releases them all. The keys must have been
// built.
void ParentGate::press(int key) {
    for (int i = 0; i < kKeys; ++i) {
        m_keys[static_cast<std::size_t>(i)]->setScale(i == key ? kPressedScale : 1.0f);
    }
}

void ParentGate::showState() {
    if (!m_root) {
        return;
    }
    const bool locked = isLocked();
    m_pad->setVisible(!locked);
    m_question[0]->setVisible(!locked);
    m_question[1]->setVisible(!locked);
    if (locked) {
        // Rounded up, so 29.2 shows 30 and the last part of a second shows 1, never 0.
        const int seconds = static_cast<int>(std::ceil(m_lockLeft));
        m_note->setPosition({548, 380});
        m_note->setText("Too many tries. Please wait " + std::to_string(seconds) +
                        (seconds == 1 ? " second." : " seconds."));
    } else {
        m_note->setPosition({548, kNoteY});
    }
    for (int i = 0; i < kDigits; ++i) {
        const std::size_t place = static_cast<std::size_t>(i);
        m_slotDigits[place]->setText(place < m_typed.size() ? m_typed.substr(place, 1) : "");
    }
}

void ParentGate::choose(int key) {
    // Comes before the lock test, so that cancel works during a lock.
    if (key == kCancel) {
        close();
        return;
    }
    // The hidden pad stops touches, but keyboard digits get here without keyAt().
    if (isLocked()) {
        return;
    }
    if (key == kErase) {
        if (!m_typed.empty()) {
            m_typed.pop_back();
        }
        showState();
        return;
    }
    m_typed += static_cast<char>('0' + key);
    if (static_cast<int>(m_typed.size()) < kDigits) {
        showState();
        return;
    }
    // Three digits always parse. "042" becomes 42, which is no possible answer.
    if (std::stoi(m_typed) == m_answer) {
        m_wrong = 0;
        // Taken out first because close() empties m_passed. The gate is already closed when the
        // callback runs, so the callback may open it again.
        std::function<void()> passed = std::move(m_passed);
        close();
        passed();
        return;
    }
    newQuestion();
    // Only a right answer or the start of a lock resets the count: two wrong answers, a cancel and
    // one more wrong answer after reopening still lock the gate.
    if (++m_wrong >= kTriesBeforeLock) {
        m_wrong = 0;
        m_lockLeft = kLockSeconds;
        m_note->setText("");
    } else {
        m_note->setText("Not quite. Here is another one.");
    }
    showState();
}

void ParentGate::close() {
    m_passed = nullptr;
    m_pressed = -1;
    // Without a tree there are no keys for press() to scale.
    if (m_root) {
        m_typed.clear();
        press(-1);
    }
}

void ParentGate::advance(double seconds) {
    if (m_lockLeft <= 0) {
        return;
    }
    m_lockLeft -= seconds;
    // Frames of 1/60 s do not add up to 30 s exactly.
    if (m_lockLeft < 1e-6) {
        // isLocked() asks for more than 0, so a tiny remainder would hold the lock for another
        // frame.
        m_lockLeft = 0;
    }
    showState();
}

void ParentGate::handle(const InputEvent& event) {
    if (!isOpen()) {
        return;
    }
    using Kind = InputEvent::Kind;
    switch (event.kind) {
    case Kind::Back:
        close();
        break;
    case Kind::Down:
        m_pressed = keyAt(event.point);
        press(m_pressed);
        break;
    case Kind::Move:
        // Sliding off a key lets it go up; sliding back presses it again.
        press(m_pressed >= 0 && keyAt(event.point) == m_pressed ? m_pressed : -1);
        break;
    case Kind::Up: {
        // Worked out before m_pressed is cleared, and acted on after the key is released, since
        // choose() may close the gate and run the callback.
        const int chosen = m_pressed >= 0 && keyAt(event.point) == m_pressed ? m_pressed : -1;
        m_pressed = -1;
        press(-1);
        if (chosen >= 0) {
            choose(chosen);
        }
        break;
    }
    case Kind::Key:
        // A keyboard's digits type too, for a grown-up at a desk.
        if (event.key.size() == 1 && event.key[0] >= '0' && event.key[0] <= '9') {
            choose(event.key[0] - '0');
        }
        break;
    case Kind::Background:
    case Kind::Foreground:
        break;
    }
}

} // namespace sp
