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
#include "launcher/launcher.h"
#include "scripted_port.h"

namespace testing_support {

// The frames shown from the start while the keys are typed one at a time,
// each after a wait, up to the end of input, which comes after a wait too.
inline std::vector<terminal::Frame> FramesShownFor(std::string_view keys) {
    ScriptedPort port;
    for (const char key : keys) {
        port.Pause();
        port.Type(std::string_view(&key, 1));
    }
    port.Pause();
    console::Console console(port);
    launcher::Launcher launcher(console);
    try {
        launcher.LauncherMain();
    } catch (const console::InputEnded&) {
    }
    std::vector<terminal::Frame> frames;
    for (ScriptedPort::Shown& shown : port.shown) frames.push_back(std::move(shown.frame));
    return frames;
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
