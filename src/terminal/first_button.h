#pragma once
// The first mouse button between its press and its release, both at cells
// of the picture: a click is a press and the release after it, both on the
// picture, the press seen since the button was last forgotten (at every
// hand-over, where a tool or the shell may have had the release). Whether
// the two cells are on the same target is the console's to say.
#include <optional>
#include <utility>

#include "terminal/keys.h"

namespace terminal {

class FirstButton {
public:
    // A press or a release of the first button, at the picture's cell or
    // off it: the click a release ends, where it ends one.
    std::optional<KeyEvent> Take(KeyEvent::Kind kind, const std::optional<KeyEvent>& at) {
        if (kind != KeyEvent::Kind::Release) {
            pressed_ = at;
            return std::nullopt;
        }
        const std::optional<KeyEvent> pressed = std::exchange(pressed_, std::nullopt);
        if (!pressed || !at) return std::nullopt;
        return KeyEvent::Click(pressed->row, pressed->column, at->row, at->column);
    }
    void Forget() { pressed_.reset(); }

private:
    std::optional<KeyEvent> pressed_;
};

}  // namespace terminal
