// The renderer's diff and the key decoder, timed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "launcher/launcher.h"
#include "terminal/input.h"
#include "terminal/render.h"

namespace {

// A terminal that gives the keys of a script and then ends, as a closed
// terminal does, so that the launcher stops with its screen painted.
class ScriptedPort final : public terminal::Port {
public:
    explicit ScriptedPort(std::vector<std::string> keys) : keys_(std::move(keys)) {}

    terminal::WriteResult Write(std::string_view) override { return {}; }
    void Complain(std::string_view) override {}
    terminal::ReadStatus Read(std::string& into, int) override {
        if (next_ == keys_.size()) return terminal::ReadStatus::Ended;
        into += keys_[next_++];
        return terminal::ReadStatus::Input;
    }
    terminal::Size WindowSize() override { return {}; }
    bool Interactive() const override { return true; }
    bool Utf8() const override { return true; }
    terminal::Capabilities TerminalCapabilities() const override { return {}; }
    std::vector<std::string> Environment() const override { return {}; }
    terminal::RunStatus Run(const std::string&, const std::vector<std::string>&) override {
        return terminal::RunStatus::Finished;
    }
    int TerminatingSignal() const override { return 0; }
    void RestoreModes() override {}

private:
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
};

terminal::Frame MenuFrame() {
    ScriptedPort port({" "});
    console::Console console(port);
    launcher::Launcher launcher(console);
    try {
        launcher.LauncherMain();
    } catch (const console::InputEnded&) {
    }
    return console.ScreenModel().CurrentFrame();
}

void BM_RenderWholeFrame(benchmark::State& state) {
    const terminal::Frame frame = MenuFrame();
    terminal::Renderer renderer(true);
    std::string out;
    for (auto _ : state) {
        renderer.Forget();
        out.clear();
        renderer.Render(frame, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_RenderWholeFrame);

void BM_RenderOneCellChange(benchmark::State& state) {
    terminal::Frame frame = MenuFrame();
    terminal::Renderer renderer(true);
    std::string out;
    renderer.Render(frame, {}, out);
    terminal::Cell& cell = frame.at(12, 40);
    const terminal::Cell shown = cell;
    const terminal::Cell changed{'*', 0x1E};
    for (auto _ : state) {
        cell = cell == shown ? changed : shown;
        out.clear();
        renderer.Render(frame, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_RenderOneCellChange);

// Typing, pasted accented text and the cursor and function keys of the
// common terminal families, over and over.
std::string MixedInput() {
    const std::string piece =
        "hello, world 42 "
        "\xC3\xA9t\xC3\xA9 \xC2\xA3 \xE2\x96\x91 "
        "\x1b[A\x1b[B\x1b[1;5C\x1b[3~\x1b[15;2~\x1b[H"
        "\x1bOA\x1bOP\x1bOw"
        "\x1b[[A\x1b[11~\x1b" "a";
    std::string input;
    while (input.size() < 64 * 1024) input += piece;
    return input;
}

void BM_DecodeMixedInput(benchmark::State& state) {
    const std::string input = MixedInput();
    std::size_t keys = 0;
    for (auto _ : state) {
        terminal::KeyDecoder decoder;
        decoder.Feed(input);
        keys = 0;
        while (decoder.Next(terminal::KeyDecoder::Tail::Settle)) ++keys;
        benchmark::DoNotOptimize(keys);
    }
    state.counters["keys"] = static_cast<double>(keys);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys));
}
BENCHMARK(BM_DecodeMixedInput);

}  // namespace
