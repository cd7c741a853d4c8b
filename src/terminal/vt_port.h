#pragma once
// The port of terminals that speak bytes (xterm and its kin, tmux, the
// Linux console): frames go out through the renderer, keys come in through
// the key decoder, over a byte device.
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "terminal/byte_device.h"
#include "terminal/input.h"
#include "terminal/port.h"
#include "terminal/render.h"

namespace terminal {

class VtPort : public Port {
public:
    // The device is only used once it is, so that it may be constructed
    // after the port.
    explicit VtPort(ByteDevice& device) : device_(device) {}

    Result Show(const Frame& frame) override;
    void Bell() override { bell_ = true; }
    Result NextKey(KeyEvent& key, int timeout_ms) override;
    bool KeyWaiting() override;
    void DiscardTypeahead() override;
    bool Interactive() const override { return device_.Interactive(); }
    // A POSIX file name holds any character a name can be typed with.
    bool NameHolds(std::uint8_t) const override { return true; }
    RunStatus Run(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<std::pair<int, int>> CursorPosition() const override { return cursor_after_command_; }
    Result Release(const Frame& frame) override;
    void Complain(std::string_view line) override { device_.Complain(line); }

private:
    struct Codecs {
        Renderer renderer;
        KeyDecoder decoder;
        Size size;
    };
    Codecs& Terminal();
    // At start: whether the terminal repeats glyphs as REP asks.
    void Probe();
    // What is waiting to go out, and the frame's changes.
    std::string Output(const Frame& frame);
    Result Write(const std::string& bytes);
    // Reads more input into the decoder, repainting on a window change.
    Result Fill(int timeout_ms, bool& got_input);
    bool TakeDecoded(KeyEvent& key, KeyDecoder::Tail tail);
    // Asks the terminal where its cursor is; keys that arrive meanwhile stay queued.
    std::optional<std::pair<int, int>> AskCursorPosition();

    ByteDevice& device_;
    std::optional<Codecs> codecs_;
    const Frame* shown_ = nullptr;
    std::string pending_;  // what goes out before the next picture
    bool bell_ = false;
    bool ended_ = false;
    std::deque<KeyEvent> queue_;
    std::optional<std::pair<int, int>> cursor_after_command_;
};

}  // namespace terminal
