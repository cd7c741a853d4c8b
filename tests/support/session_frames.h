#pragma once
// The screens of a short session as the console hands them to a port, one
// for each wait for a key: the title screen, the menu, the prompt of
// action 1, and the menu again after Enter on the empty name.
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "key_port.h"
#include "launcher/launcher.h"

namespace testing_support {

// Shows every frame before its key, as when keys come one at a time.
class ShownFrames : public KeyPort {
public:
    std::vector<terminal::Frame> frames;

    terminal::Result Show(const terminal::Frame& frame) override {
        frames.push_back(frame);
        return {};
    }
    std::optional<terminal::KeyEvent> PeekKey() override { return std::nullopt; }
    terminal::Result NextKey(terminal::KeyEvent& key, int timeout_ms) override {
        if (timeout_ms == 0) return {terminal::Outcome::Timeout, {}};
        return KeyPort::NextKey(key, timeout_ms);
    }
};

// The frames shown from the start while the keys are typed, up to the end of input.
inline std::vector<terminal::Frame> FramesShownFor(std::string_view keys) {
    ShownFrames port;
    port.Type(keys);
    console::Console console(port);
    launcher::Launcher launcher(console);
    try {
        launcher.LauncherMain();
    } catch (const console::InputEnded&) {
    }
    return std::move(port.frames);
}

struct SessionScreen {
    const char* name;
    terminal::Frame frame;
};

inline constexpr std::size_t kSessionScreens = 4;

inline std::array<SessionScreen, kSessionScreens> SessionScreens() {
    const std::vector<terminal::Frame> frames = FramesShownFor(" 1\r");
    if (frames.size() != kSessionScreens) throw std::logic_error("the session showed other screens");
    return {{{"title screen", frames[0]}, {"menu", frames[1]}, {"prompt", frames[2]}, {"menu again", frames[3]}}};
}

}  // namespace testing_support
