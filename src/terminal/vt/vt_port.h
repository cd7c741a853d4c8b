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

#include "terminal/port.h"
#include "terminal/vt/byte_stream.h"
#include "terminal/vt/host.h"
#include "terminal/vt/key_decoder.h"
#include "terminal/vt/questions.h"
#include "terminal/vt/renderer.h"

namespace terminal::vt {

class VtPort : public Port {
public:
    // The host's settings are read at once; nothing is written before the
    // first frame. mouse: clicks are asked for and read.
    VtPort(ByteStream& stream, Host& host, bool mouse);

    Result Show(const Frame& frame) override;
    void Bell() override { bell_ = true; }
    Result NextKey(KeyEvent& key, int timeout_ms) override;
    bool KeyWaiting() override;
    void DiscardTypeahead() override;
    bool Interactive() const override { return host_.Interactive(); }
    // A POSIX file name holds any character a name can be typed with.
    bool NameHolds(std::uint8_t) const override { return true; }
    RunResult Run(const std::string& program, const std::vector<std::string>& arguments) override;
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
    // Reads more input into the decoder, repainting on a window change.
    Result Fill(int timeout_ms, bool& got_input);
    KeyEvent InPicture(KeyEvent click) const;
    // The next key of the decoder; answers are taken on the way.
    std::optional<KeyEvent> Decode(KeyDecoder::Tail tail);
    bool TakeDecoded(KeyEvent& key, KeyDecoder::Tail tail);
    // Before a command: the answers still to come, for a short while, so
    // that none reaches the command. Keys that come meanwhile stay queued.
    void AwaitAnswers();

    ByteStream& stream_;
    Host& host_;
    Renderer renderer_;
    KeyDecoder decoder_;
    Questions questions_;
    const bool mouse_;
    Size size_;
    std::optional<Clock::time_point> asked_at_;
    const Frame* shown_ = nullptr;  // repainted on a window change; none while a command has the terminal
    std::string pending_;           // what goes out before the next picture
    bool bell_ = false;
    bool ended_ = false;
    std::deque<KeyEvent> queue_;
};

}  // namespace terminal::vt
