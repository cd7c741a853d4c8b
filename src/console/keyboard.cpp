#include "console/keyboard.h"

#include <chrono>

#include "console/failure.h"

namespace console {

using terminal::KeyCode;
using terminal::KeyEvent;
using terminal::ReadStatus;
using Tail = terminal::KeyDecoder::Tail;

namespace {

constexpr int kCursorReportTimeoutMs = 200;

// What a PC keyboard gives for a key: its character, 0 for an extended key
// of the classic groups, nothing for the rest (enhanced-keyboard codes such
// as Ctrl-Up or Alt-Left, and characters code page 437 lacks).
std::optional<char> PcKey(const KeyEvent& key) {
    switch (key.kind) {
    case KeyEvent::Kind::Character:
        return key.alt ? '\0' : static_cast<char>(key.ch);
    case KeyEvent::Kind::Special:
        break;
    case KeyEvent::Kind::NotInCodePage:
    case KeyEvent::Kind::CursorReport:
        return std::nullopt;
    }
    if (key.code == KeyCode::Function || key.code == KeyCode::BackTab) return '\0';
    if (key.alt) return std::nullopt;
    switch (key.code) {
    case KeyCode::Left: case KeyCode::Right: case KeyCode::Home: case KeyCode::End:
    case KeyCode::PageUp: case KeyCode::PageDown:
        return '\0';
    case KeyCode::Up: case KeyCode::Down: case KeyCode::Insert: case KeyCode::Delete:
        if (key.ctrl) return std::nullopt;
        return '\0';
    default:
        return std::nullopt;
    }
}

}  // namespace

bool Keyboard::Fill(int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (int wait = timeout_ms;;) {
        std::string bytes;
        switch (port_.Read(bytes, wait)) {
        case ReadStatus::Input:
            decoder_.Feed(bytes);
            return true;
        case ReadStatus::Timeout:
            return false;
        case ReadStatus::Resized:
            display_.Forget();
            display_.Flush();
            // The time limit holds across repaints, however many window changes come.
            if (timeout_ms >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0) return false;
                wait = static_cast<int>(left.count());
            }
            continue;
        case ReadStatus::Terminated:
            throw Terminated{};
        case ReadStatus::Ended:
            ended_ = true;
            return false;
        }
    }
}

std::optional<KeyEvent> Keyboard::Decoded(Tail tail) {
    while (auto key = decoder_.Next(tail)) {
        if (key->kind != KeyEvent::Kind::CursorReport) return key;
    }
    return std::nullopt;
}

KeyEvent Keyboard::Next() {
    if (!queue_.empty()) {
        KeyEvent key = queue_.front();
        queue_.pop_front();
        return key;
    }
    for (;;) {
        if (auto key = Decoded(Tail::Wait)) return *key;
        display_.Flush();
        const bool partial = decoder_.HasPartial();
        if (ended_ || !Fill(partial ? terminal::KeyDecoder::kSequenceTimeoutMs : -1)) {
            if (auto key = Decoded(Tail::Settle)) return *key;
            if (ended_) throw InputEnded{};
        }
    }
}

std::optional<KeyEvent> Keyboard::NextIfTyped() {
    if (!queue_.empty()) {
        KeyEvent key = queue_.front();
        queue_.pop_front();
        return key;
    }
    if (auto key = Decoded(Tail::Wait)) return key;
    if (!ended_ && Fill(0)) return Decoded(Tail::Wait);
    return std::nullopt;
}

void Keyboard::Unread(const KeyEvent& key) { queue_.push_front(key); }

void Keyboard::DiscardTypeahead() {
    queue_.clear();
    decoder_.Clear();
    while (!ended_ && Fill(0)) decoder_.Clear();
}

std::optional<std::pair<int, int>> Keyboard::AskCursorPosition() {
    using Clock = std::chrono::steady_clock;
    decoder_.ExpectCursorReport(true);
    display_.Send(terminal::KeyDecoder::kCursorPositionQuestion);
    display_.Flush();
    const auto deadline = Clock::now() + std::chrono::milliseconds(kCursorReportTimeoutMs);
    for (;;) {
        while (auto key = decoder_.Next()) {
            if (key->kind == KeyEvent::Kind::CursorReport) return std::pair{key->row, key->column};
            queue_.push_back(*key);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || ended_ || !Fill(static_cast<int>(left))) return std::nullopt;
    }
}

std::string Keyboard::ReadKey() {
    for (;;) {
        if (auto ch = PcKey(Next())) return std::string(1, *ch);
    }
}

std::string UpperCase(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

}  // namespace console
