#include "terminal/vt/vt_port.h"

#include <algorithm>

#include "terminal/arguments.h"
#include "terminal/view.h"
#include "terminal/vt/modes.h"

namespace terminal::vt {
namespace {

using Clock = std::chrono::steady_clock;

// How long a command that starts right after the questions waits for their
// answers, which it would otherwise read as typed input.
constexpr auto kAnswersBeforeCommand = std::chrono::seconds(1);
// Below this, an output goes out in one piece anyway: holding it back as
// one picture would cost more than it.
constexpr std::size_t kSmallestSynchronized = 32;
// A window being dragged to another size changes many times a second: the
// picture is painted again once none has come for a short while, and at
// the latest this long after the first.
constexpr auto kWindowSettles = std::chrono::milliseconds(50);
constexpr auto kLongestUnpainted = std::chrono::milliseconds(250);

// What is left of a time limit: -1 for none.
int Left(Clock::time_point deadline, int timeout_ms) {
    if (timeout_ms < 0) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The shorter of two waits, -1 being none.
int Sooner(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

}  // namespace

VtPort::VtPort(ByteStream& stream, Host& host, bool mouse)
    : stream_(stream),
      host_(host),
      renderer_(host.Utf8(), host.TerminalCapabilities()),
      decoder_(host.Utf8(), host.KeyStrings()),
      mouse_(mouse && !host.TerminalCapabilities().holds_esc_while_mouse_reports),
      questions_(!host.TerminalCapabilities().passes_control_strings_on),
      modes_(mouse_, questions_),
      size_(stream.WindowSize()) {}

Result VtPort::Write(const std::string& bytes) {
    if (bytes.empty()) return {};
    WriteResult written = stream_.Write(bytes);
    switch (written.status) {
    case WriteStatus::Written: host_.SetGivenBackAtOnce(modes_.GivenBackAtOnce()); return {};
    case WriteStatus::Gone:
        // A terminal that stopped taking output when a terminating signal came is not gone.
        return {host_.TerminatingSignal() != 0 ? Outcome::Terminated : Outcome::Ended, {}};
    case WriteStatus::Failed: break;
    }
    return {Outcome::Failed, std::move(written.error)};
}

Result VtPort::WritePending() { return Write(std::exchange(pending_, {})); }

// The questions go out with the first frame, before it, and the mouse
// reports on. The probe for REP comes last, with the cursor question: a
// terminal that misreads a question may move the cursor or reset the colours
// (st reads CSI ? u as restoring the cursor), and the probe sets both. Its
// glyph is the frame's that the questions go out with.
std::string VtPort::Output(const Frame& frame) {
    std::string bytes;
    if (!asked_at_ && host_.Interactive()) {
        questions_.Ask(bytes);
        modes_.Start(bytes);
        renderer_.AppendRepeatProbe(frame, KeyDecoder::kCursorPositionQuestion, bytes);
        decoder_.ExpectCursorReport(true);
        asked_at_ = Clock::now();
    }
    std::string picture;
    if (bell_) picture += kBell;
    bell_ = false;
    picture += std::exchange(pending_, {});
    renderer_.Render(frame, size_, picture);
    if (questions_.Synchronized() && picture.size() >= kSmallestSynchronized) {
        bytes += kSynchronizedBegin;
        bytes += picture;
        bytes += kSynchronizedEnd;
    } else {
        bytes += picture;
    }
    return bytes;
}

Result VtPort::Show(const Frame& frame) {
    shown_ = &frame;
    repaint_at_.reset();  // the picture goes out whole, at the window's size now
    return Write(Output(frame));
}

void VtPort::WindowChanged(ReadStatus status) {
    if (status == ReadStatus::Continued) {
        modes_.Resume(pending_);
        renderer_.Forget();
        button_.Forget();  // the shell had the mouse meanwhile
    } else {
        renderer_.WindowChanged();
    }
    size_ = stream_.WindowSize();
    const auto now = Clock::now();
    if (!repaint_at_) first_unpainted_ = now;
    repaint_at_ = std::min(now + kWindowSettles, first_unpainted_ + kLongestUnpainted);
}

Result VtPort::RepaintWhenDue() {
    if (!repaint_at_ || Clock::now() < *repaint_at_) return {};
    repaint_at_.reset();
    return shown_ != nullptr ? Show(*shown_) : WritePending();
}

// Keys are read while a repaint waits for the window to settle; the time
// limit holds however many window changes come.
Result VtPort::Fill(int timeout_ms, bool& got_input) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    got_input = false;
    for (bool first = true;; first = false) {
        if (Result shown = RepaintWhenDue(); shown.outcome != Outcome::Done) return shown;
        const int left = Left(deadline, timeout_ms);
        if (left == 0 && !first) return {};
        const int wait = repaint_at_ ? Sooner(left, Left(*repaint_at_, 0)) : left;
        std::string bytes;
        switch (const ReadStatus status = stream_.Read(bytes, wait)) {
        case ReadStatus::Input:
            decoder_.Feed(bytes);
            got_input = true;
            return {};
        case ReadStatus::Timeout:
            if (wait != left) continue;  // the window has settled
            return RepaintWhenDue();
        case ReadStatus::Continued:
        case ReadStatus::Resized: WindowChanged(status); continue;
        case ReadStatus::Terminated: return {Outcome::Terminated, {}};
        case ReadStatus::Ended: ended_ = true; return {};
        }
    }
}

// A button is at the window's cell: the picture's there is further by the
// shift it is shown with, and none while no picture is shown.
void VtPort::Queue(const KeyEvent& key) {
    const auto in_picture = [&] { return shown_ != nullptr ? InPicture(key, *shown_, size_) : std::nullopt; };
    switch (key.kind) {
    case KeyEvent::Kind::Press:
    case KeyEvent::Kind::Release:
        if (!mouse_) break;
        if (const std::optional<KeyEvent> click = button_.Take(key.kind, in_picture())) queue_.Add(*click);
        break;
    default: queue_.Add(key);
    }
}

bool VtPort::DecodeNext(KeyDecoder::Tail tail) {
    const std::optional<Answer> answer = decoder_.Next(decoded_, tail);
    if (answer) Take(*answer);
    const bool decoded = answer || !decoded_.empty();
    for (const KeyEvent& key : decoded_) Queue(key);
    decoded_.clear();
    return decoded;
}

void VtPort::Take(const Answer& answer) {
    switch (questions_.Take(answer)) {
    case Questions::Learned::CursorPosition: {
        const auto& cursor = std::get<CursorPositionReport>(answer);
        renderer_.TakeRepeatProbeAnswer({cursor.row, cursor.column});
        break;
    }
    case Questions::Learned::KeyboardProtocol:
        decoder_.SpeaksKeyboardProtocol();
        modes_.PushKeyboardProtocol(pending_);
        break;
    case Questions::Learned::CursorShape: renderer_.SetOwnCursorShape(questions_.CursorShapeFound()); break;
    case Questions::Learned::Synchronized:
    case Questions::Learned::Nothing: break;
    }
}

bool VtPort::KeyQueued(KeyDecoder::Tail tail) {
    while (queue_.Empty() && DecodeNext(tail)) {
    }
    return !queue_.Empty();
}

bool VtPort::TakeDecoded(KeyEvent& key, KeyDecoder::Tail tail) {
    if (!KeyQueued(tail)) return false;
    key = *queue_.Next();
    return true;
}

// A sequence that has begun waits a short while for the rest of its bytes,
// then counts as complete: that is how a lone Esc is told from one. Where
// every key comes as an escape code, an ESC is never a key of its own, and
// a sequence waits for its rest however slow the link; so does a report
// anywhere, which no key begins like.
Result VtPort::NextKey(KeyEvent& key, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (bool first = true;; first = false) {
        const bool decoded = TakeDecoded(key, KeyDecoder::Tail::Wait);
        if (Result written = WritePending(); written.outcome != Outcome::Done) return written;
        if (decoded) return {};
        if (ended_) return TakeDecoded(key, KeyDecoder::Tail::Settle) ? Result{} : Result{Outcome::Ended, {}};
        const int left = Left(deadline, timeout_ms);
        if (left == 0 && !first) return {Outcome::Timeout, {}};
        const bool settles = decoder_.AwaitsTimeout() && !modes_.KeysUnambiguous();
        constexpr int kSequence = KeyDecoder::kSequenceTimeoutMs;
        const int wait = settles && (left < 0 || left >= kSequence) ? kSequence : left;
        bool got_input = false;
        if (Result filled = Fill(wait, got_input); filled.outcome != Outcome::Done) return filled;
        if (!got_input && settles && wait == kSequence && TakeDecoded(key, KeyDecoder::Tail::Timeout)) return {};
    }
}

std::optional<KeyEvent> VtPort::PeekKey() {
    KeyQueued(KeyDecoder::Tail::Wait);
    return queue_.Peek();
}

void VtPort::DiscardTypeahead() {
    queue_.Discard();
    decoder_.Clear();
    for (bool got_input = true; got_input && !ended_;) {
        if (Fill(0, got_input).outcome != Outcome::Done) return;
        decoder_.Clear();
    }
}

void VtPort::AwaitAnswers() {
    if (!asked_at_) return;
    const auto deadline = *asked_at_ + kAnswersBeforeCommand;
    while (questions_.Awaiting() && !ended_) {
        while (DecodeNext(KeyDecoder::Tail::Wait)) {
        }
        const int left = Left(deadline, 0);
        bool got_input = false;
        if (!questions_.Awaiting() || left == 0) return;
        if (Fill(left, got_input).outcome != Outcome::Done || !got_input) return;
    }
}

RunResult VtPort::RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    AwaitAnswers();
    // The command starts in the colours of the clear, with the terminal's own keys and cursor shape.
    std::string before = std::exchange(pending_, {});
    renderer_.GiveBackCursorShape(before);
    modes_.HandOver(before);
    if (shown_ != nullptr) renderer_.SetColours(shown_->cleared_in, before);
    Write(before);
    shown_ = nullptr;
    button_.Forget();     // its release may be the command's
    repaint_at_.reset();  // the picture after the command goes out whole
    std::vector<std::string> passed;
    for (const std::string& argument : arguments) passed.push_back(NeverAnOption(argument));
    const RunResult run = host_.RunTool(program, passed);
    // What the command wrote stays on the terminal until the program paints over it.
    size_ = stream_.WindowSize();
    renderer_.Forget();
    modes_.TakeBack(pending_);
    return run;
}

Result VtPort::Release(const Frame& frame) {
    std::string bytes = Output(frame);
    renderer_.Release(bytes);
    modes_.HandOver(bytes);
    Result released = Write(bytes);
    host_.RestoreModes();
    return released;
}

}  // namespace terminal::vt
