// Program end and the failure report.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "console/console.h"
#include "console/display.h"

namespace console {

namespace {

constexpr std::string_view kModule = "OBMENU";
constexpr auto kPauseBeforeKey = std::chrono::milliseconds(500);
constexpr int kStatusAfterFailure = 1;
constexpr int kStatusAfterBreak = 130;

// The failing statement as segment:offset: the source file as the segment,
// its line as the offset.
std::string Address(const Location& where) {
    std::string_view file = where.file;
    if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    unsigned segment = 0;
    for (unsigned char ch : file) segment = (segment * 31 + ch) & 0xFFFF;
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", segment, where.line & 0xFFFF);
    return text;
}

std::string Padded(std::string_view text, std::size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return padded;
}

}  // namespace

int Console::Close(int status) {
    screen_.BlankRow(terminal::kRows, AttributeOf(7, 0));
    screen_.ShowCursor(true);
    if (const terminal::Result released = Abandon(); released.outcome == terminal::Outcome::Failed)
        throw WriteFailed{released.error};
    return status;
}

terminal::Result Console::Abandon() { return port_.Release(screen_.CurrentFrame()); }

// A terminal that cannot be given back is Run's to report.
void Console::EndProgram(int status) {
    if (ending_ == Ending::Process) std::exit(Close(status));
    throw ProgramEnd{status};
}

void Console::HitAnyKey() {
    if (!port_.Interactive()) return;
    try {
        screen_.LineEnd();
        screen_.WriteText("Hit any key to return to system");
        Show(port_, screen_);
        std::this_thread::sleep_for(kPauseBeforeKey);
        keyboard_.DiscardTypeahead();
        // Any click is the key, wherever the screen behind had its places.
        keyboard_.ForgetClickKeys();
        keyboard_.ReadKey();
        screen_.LineEnd();
    } catch (const InputEnded&) {
        // Nobody is left to press the key.
    }
}

void Console::ReportFailure(const Failure& failure) {
    screen_.LineEnd();
    screen_.WriteText(failure.message + " in module " + Padded(kModule, 8) + " at address " + Address(failure.where));
    screen_.LineEnd();
    HitAnyKey();
}

int Console::Conclude(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const Failure& failure) {
        ReportFailure(failure);
        complaint_ = failure.complaint;
        return kStatusAfterFailure;
    } catch (const Break&) {
        HitAnyKey();
        return kStatusAfterBreak;
    } catch (const InputEnded&) {
    }
    return 0;
}

int Console::Run(const std::function<void()>& program) {
    try {
        const int status = Close(Conclude(program));
        if (!complaint_.empty()) port_.Complain("obmenu: " + complaint_);
        return status;
    } catch (const WriteFailed& failed) {
        // Nothing more can be shown: the terminal is given back all the same.
        Abandon();
        port_.Complain("obmenu: cannot write to the terminal: " + failed.error);
        return kStatusAfterFailure;
    }
}

}  // namespace console
