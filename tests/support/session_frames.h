#pragma once
// The screens of a short session as the console hands them to a port, one
// for each wait for a key: the title screen, the menu, the prompt of
// action 1, and the menu again after Enter on the empty name.
#include <array>
#include <stdexcept>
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
    bool KeyWaiting() override { return false; }
};

struct SessionScreen {
    const char* name;
    terminal::Frame frame;
};

inline constexpr std::size_t kSessionScreens = 4;

inline std::array<SessionScreen, kSessionScreens> SessionScreens() {
    ShownFrames port;
    port.Type(" 1\r");
    console::Console console(port);
    launcher::Launcher launcher(console);
    try {
        launcher.LauncherMain();
    } catch (const console::InputEnded&) {
    }
    if (port.frames.size() != kSessionScreens) throw std::logic_error("the session showed other screens");
    return {{{"title screen", port.frames[0]},
             {"menu", port.frames[1]},
             {"prompt", port.frames[2]},
             {"menu again", port.frames[3]}}};
}

}  // namespace testing_support
