#pragma once
// The port of terminals that speak bytes (xterm and its kin, tmux, the
// Linux console): frames go out through the renderer, keys come in through
// the key decoder, over a byte stream; commands run on the host. The
// terminal is asked what it can do, and never waited on for the answers.
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "terminal/first_button.h"
#include "terminal/key_queue.h"
#include "terminal/port.h"
#include "terminal/vt/byte_stream.h"
#include "terminal/vt/host.h"
#include "terminal/vt/key_decoder.h"
#include "terminal/vt/questions.h"
#include "terminal/vt/renderer.h"
#include "terminal/vt/terminal_modes.h"

namespace terminal::vt {

class VtPort : public Port {
public:
    // The host's settings are read at once; nothing is written before the
    // first frame. mouse: clicks are asked for and read.
    VtPort(ByteStream& stream, Host& host, bool mouse);

    Result Show(const Frame& frame) override;
    void Bell() override { bell_ = true; }
    Result NextKey(KeyEvent& key, int timeout_ms) override;
    std::optional<KeyEvent> PeekKey() override;
    void DiscardTypeahead() override;
    bool Interactive() const override { return host_.Interactive(); }
    // A POSIX file name holds any character a name can be typed with.
    bool NameHolds(std::uint8_t) const override { return true; }
    RunResult RunTool(const std::string& program, const std::vector<std::string>& arguments) override;
    // Never asked of the terminal: a command could read the answer.
    std::optional<std::pair<int, int>> CursorPosition() const override { return std::nullopt; }
    Result Release(const Frame& frame) override;
    void Complain(std::string_view line) override { host_.Complain(line); }

private:
    using Clock = std::chrono::steady_clock;

    // What is waiting to go out, and the frame's changes.
    std::string Output(const Frame& frame);
    Result Write(const std::string& bytes);
    // What an answer switched on goes out at once.
    Result WritePending();
    // Reads more input into the decoder, repainting after window changes.
    Result Fill(int timeout_ms, bool& got_input);
    // The window changed size, or the program was continued: the picture
    // is painted again once the window settles.
    void WindowChanged(ReadStatus status);
    Result RepaintWhenDue();
    // Decodes the next key or answer, and takes the answer; false where the
    // bytes make neither yet.
    bool DecodeNext(KeyDecoder::Tail tail);
    // What the answer told goes to the renderer, the decoder and the modes.
    void Take(const Answer& answer);
    // A key is queued: decodes until one is, or the bytes make none yet.
    bool KeyQueued(KeyDecoder::Tail tail);
    // A decoded key to the queue; a press and its release as a click at the
    // picture's cells, or dropped where the mouse is not the program's.
    void Queue(const KeyEvent& key);
    bool TakeDecoded(KeyEvent& key, KeyDecoder::Tail tail);
    // Before a command: the answers still to come, for a short while, so
    // that none reaches the command. Keys that come meanwhile stay queued.
    void AwaitAnswers();

    ByteStream& stream_;
    Host& host_;
    Renderer renderer_;
    KeyDecoder decoder_;
    const bool mouse_;
    Questions questions_;
    TerminalModes modes_;
    Size size_;
    std::optional<Clock::time_point> asked_at_;
    // When the picture is painted again after window changes, and the first
    // of them it has not been painted since.
    std::optional<Clock::time_point> repaint_at_;
    Clock::time_point first_unpainted_;
    const Frame* shown_ = nullptr;  // repainted on a window change; none while a command has the terminal
    std::string pending_;           // what goes out before the next picture
    bool bell_ = false;
    bool ended_ = false;
    std::deque<KeyEvent> decoded_;  // by the last step of the decoder, on their way to the queue
    KeyQueue queue_;
    FirstButton button_;
};

}  // namespace terminal::vt
