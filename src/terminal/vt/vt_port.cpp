#include "terminal/vt/vt_port.h"

#include <chrono>

#include "terminal/vt/modes.h"

namespace terminal::vt {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCursorReportTimeoutMs = 200;

// What is left of a time limit: -1 for none.
int Left(Clock::time_point deadline, int timeout_ms) {
    if (timeout_ms < 0) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

VtPort::VtPort(ByteStream& stream, Host& host)
    : stream_(stream),
      host_(host),
      renderer_(host.Utf8(), host.TerminalCapabilities()),
      decoder_(host.Utf8(), host.KeyStrings()),
      size_(stream.WindowSize()) {}

void VtPort::Probe() {
    if (probed_) return;
    probed_ = true;
    if (!host_.Interactive()) return;
    renderer_.AppendRepeatProbe(pending_);
    renderer_.TakeRepeatProbeAnswer(AskCursorPosition());
}

Result VtPort::Write(const std::string& bytes) {
    if (bytes.empty()) return {};
    WriteResult written = stream_.Write(bytes);
    switch (written.status) {
    case WriteStatus::Written:
        return {};
    case WriteStatus::Gone:
        // A terminal that stopped taking output when a terminating signal came is not gone.
        return {host_.TerminatingSignal() != 0 ? Outcome::Terminated : Outcome::Ended, {}};
    case WriteStatus::Failed:
        break;
    }
    return {Outcome::Failed, std::move(written.error)};
}

std::string VtPort::Output(const Frame& frame) {
    Probe();
    std::string bytes;
    if (bell_) bytes += kBell;
    bell_ = false;
    bytes += pending_;
    pending_.clear();
    renderer_.Render(frame, size_, bytes);
    return bytes;
}

Result VtPort::Show(const Frame& frame) {
    shown_ = &frame;
    return Write(Output(frame));
}

Result VtPort::Fill(int timeout_ms, bool& got_input) {
    Probe();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    got_input = false;
    for (int wait = timeout_ms;; wait = Left(deadline, timeout_ms)) {
        std::string bytes;
        switch (stream_.Read(bytes, wait)) {
        case ReadStatus::Input:
            decoder_.Feed(bytes);
            got_input = true;
            return {};
        case ReadStatus::Timeout:
            return {};
        case ReadStatus::Resized:
            size_ = stream_.WindowSize();
            renderer_.Forget();
            if (shown_ != nullptr) {
                if (Result shown = Write(Output(*shown_)); shown.outcome != Outcome::Done) return shown;
            }
            // The time limit holds across repaints, however many window changes come.
            if (Left(deadline, timeout_ms) == 0) return {};
            continue;
        case ReadStatus::Terminated:
            return {Outcome::Terminated, {}};
        case ReadStatus::Ended:
            ended_ = true;
            return {};
        }
    }
}

bool VtPort::TakeDecoded(KeyEvent& key, KeyDecoder::Tail tail) {
    if (!queue_.empty()) {
        key = queue_.front();
        queue_.pop_front();
        return true;
    }
    while (auto decoded = decoder_.Next(tail)) {
        if (decoded->IsReport()) continue;
        key = *decoded;
        return true;
    }
    return false;
}

// A sequence that has begun waits a short while for the rest of its bytes,
// then counts as complete: that is how a lone Esc is told from one.
Result VtPort::NextKey(KeyEvent& key, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (bool first = true;; first = false) {
        if (TakeDecoded(key, KeyDecoder::Tail::Wait)) return {};
        if (ended_) return TakeDecoded(key, KeyDecoder::Tail::Settle) ? Result{} : Result{Outcome::Ended, {}};
        const int left = Left(deadline, timeout_ms);
        if (left == 0 && !first) return {Outcome::Timeout, {}};
        const bool partial = decoder_.HasPartial();
        constexpr int kSequence = KeyDecoder::kSequenceTimeoutMs;
        const int wait = partial && (left < 0 || left >= kSequence) ? kSequence : left;
        bool got_input = false;
        if (Result filled = Fill(wait, got_input); filled.outcome != Outcome::Done) return filled;
        if (!got_input && partial && wait == kSequence && TakeDecoded(key, KeyDecoder::Tail::Settle)) return {};
    }
}

bool VtPort::KeyWaiting() {
    KeyEvent key;
    if (!TakeDecoded(key, KeyDecoder::Tail::Wait)) return false;
    queue_.push_front(key);
    return true;
}

void VtPort::DiscardTypeahead() {
    queue_.clear();
    decoder_.Clear();
    for (bool got_input = true; got_input && !ended_;) {
        if (Fill(0, got_input).outcome != Outcome::Done) return;
        decoder_.Clear();
    }
}

std::optional<std::pair<int, int>> VtPort::AskCursorPosition() {
    decoder_.ExpectCursorReport(true);
    pending_ += KeyDecoder::kCursorPositionQuestion;
    const Result asked = Write(pending_);
    pending_.clear();
    if (asked.outcome != Outcome::Done) return std::nullopt;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kCursorReportTimeoutMs);
    for (;;) {
        while (auto key = decoder_.Next()) {
            if (key->kind == KeyEvent::Kind::CursorReport) return std::pair{key->row, key->column};
            if (!key->IsReport()) queue_.push_back(*key);
        }
        const int left = Left(deadline, kCursorReportTimeoutMs);
        bool got_input = false;
        if (left == 0 || ended_ || Fill(left, got_input).outcome != Outcome::Done || !got_input) return std::nullopt;
    }
}

RunStatus VtPort::Run(const std::string& program, const std::vector<std::string>& arguments) {
    Probe();
    const RunStatus status = host_.RunCommand(program, arguments);
    // What the command wrote stays on the terminal until the program paints over it.
    size_ = stream_.WindowSize();
    renderer_.Forget();
    cursor_after_command_.reset();
    if (status != RunStatus::Terminated && host_.Interactive()) cursor_after_command_ = AskCursorPosition();
    // Asked first: putting back what the command left switched on moves the cursor.
    pending_ += kModesAfterCommand;
    return status;
}

Result VtPort::Release(const Frame& frame) {
    std::string bytes = Output(frame);
    renderer_.Release(bytes);
    Result released = Write(bytes);
    host_.RestoreModes();
    return released;
}

}  // namespace terminal::vt
