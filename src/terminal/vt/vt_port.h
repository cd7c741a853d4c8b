#pragma once
// The port of terminals that speak bytes (xterm and its kin, tmux, the
// Linux console): frames go out through the renderer, keys come in through
// the key decoder, over a byte stream; commands run on the host.
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "terminal/port.h"
#include "terminal/vt/byte_stream.h"
#include "terminal/vt/host.h"
#include "terminal/vt/key_decoder.h"
#include "terminal/vt/renderer.h"

namespace terminal::vt {

class VtPort : public Port {
public:
    // The host's settings are read at once; nothing is written before the first frame.
    VtPort(ByteStream& stream, Host& host);

    Result Show(const Frame& frame) override;
    void Bell() override { bell_ = true; }
    Result NextKey(KeyEvent& key, int timeout_ms) override;
    bool KeyWaiting() override;
    void DiscardTypeahead() override;
    bool Interactive() const override { return host_.Interactive(); }
    // A POSIX file name holds any character a name can be typed with.
    bool NameHolds(std::uint8_t) const override { return true; }
    RunResult Run(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<std::pair<int, int>> CursorPosition() const override { return cursor_after_command_; }
    Result Release(const Frame& frame) override;
    void Complain(std::string_view line) override { host_.Complain(line); }

private:
    // Before the first frame: whether the terminal repeats glyphs as REP asks.
    void Probe();
    // What is waiting to go out, and the frame's changes.
    std::string Output(const Frame& frame);
    Result Write(const std::string& bytes);
    // Reads more input into the decoder, repainting on a window change.
    Result Fill(int timeout_ms, bool& got_input);
    bool TakeDecoded(KeyEvent& key, KeyDecoder::Tail tail);
    // Asks the terminal where its cursor is; keys that arrive meanwhile stay queued.
    std::optional<std::pair<int, int>> AskCursorPosition();

    ByteStream& stream_;
    Host& host_;
    Renderer renderer_;
    KeyDecoder decoder_;
    Size size_;
    bool probed_ = false;
    const Frame* shown_ = nullptr;
    std::string pending_;  // what goes out before the next picture
    bool bell_ = false;
    bool ended_ = false;
    std::deque<KeyEvent> queue_;
    std::optional<std::pair<int, int>> cursor_after_command_;
};

}  // namespace terminal::vt
