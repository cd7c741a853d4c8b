// The renderer's diff and the key decoder, timed. The renderer has what
// xterm-256color can do (bce, ECH), with REP (argument 1) or without.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <utility>

#include "session_frames.h"
#include "terminal/vt/key_decoder.h"
#include "terminal/vt/renderer.h"

namespace {

// Times a renderer or key decoder in each benchmark and reports what one pass yields as a counter:
// bytes written or keys decoded. The two render benchmarks get their renderer here. It is handed a
// made-up answer to its repeat probe, column 3 for argument 1 and column 2 for 0, so no terminal
// is needed. A benchmark that calls this must be registered with an argument, since it reads
// state.range(0).
terminal::vt::Renderer XtermRenderer(const benchmark::State& state, const terminal::Frame& first) {
    terminal::vt::Renderer renderer(true, {true, true, terminal::vt::RowStart::LineFeed});
    std::string probe;
    renderer.AppendRepeatProbe(first, "\x1b[6n", probe);
    renderer.TakeRepeatProbeAnswer(state.range(0) != 0 ? std::pair{1, 3} : std::pair{1, 2});
    return renderer;
}

terminal::Frame MenuFrame() { return testing_support::SessionScreens()[1].frame; }

void BM_RenderWholeFrame(benchmark::State& state) {
    const terminal::Frame frame = MenuFrame();
    terminal::vt::Renderer renderer = XtermRenderer(state, frame);
    std::string out;
    for (auto _ : state) {
        // Without this, passes after the first would diff the frame against itself instead of
        // painting it whole.
        renderer.Forget();
        out.clear();
        renderer.Render(frame, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_RenderWholeFrame)->ArgName("rep")->Arg(0)->Arg(1);

void BM_RenderOneCellChange(benchmark::State& state) {
    terminal::Frame frame = MenuFrame();
    terminal::vt::Renderer renderer = XtermRenderer(state, frame);
    std::string out;
    // Painted once before the timing, so that each pass has only the one cell to send.
    renderer.Render(frame, {}, out);
    terminal::Cell& cell = frame.at(12, 40);
    const terminal::Cell shown = cell;
    const terminal::Cell changed{'*', 0x1E};
    for (auto _ : state) {
        // Alternates the two values, because writing the same one again would leave no change to
        // render.
        cell = cell == shown ? changed : shown;
        out.clear();
        renderer.Render(frame, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_RenderOneCellChange)->ArgName("rep")->Arg(0)->Arg(1);

// Typing, pasted accented text and the cursor and function keys of the
// common terminal families, over and over.
std::string MixedInput() {
    // The last literal is split because "\x1ba" would be read as one hex escape.
    const std::string piece =
        "hello, world 42 "
        "\xC3\xA9t\xC3\xA9 \xC2\xA3 \xE2\x96\x91 "
        "\x1b[A\x1b[B\x1b[1;5C\x1b[3~\x1b[15;2~\x1b[H"
        "\x1bOA\x1bOP\x1bOw"
        "\x1b[[A\x1b[11~\x1b"
        "a";
    // Whole pieces only, so no sequence is cut: 874 of 75 bytes make 65550.
    std::string input;
    while (input.size() < 64 * 1024) input += piece;
    return input;
}

void BM_DecodeMixedInput(benchmark::State& state) {
    const std::string input = MixedInput();
    std::size_t keys = 0;
    for (auto _ : state) {
        terminal::vt::KeyDecoder decoder;
        decoder.Feed(input);
        keys = 0;
        std::deque<terminal::KeyEvent> decoded;
        // Next can return an answer without keys or keys without an answer; the input is used up
        // only when both are missing.
        while (decoder.Next(decoded, terminal::vt::KeyDecoder::Tail::Settle) || !decoded.empty()) {
            keys += decoded.size();
            decoded.clear();
        }
        benchmark::DoNotOptimize(keys);
    }
    state.counters["keys"] = static_cast<double>(keys);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys));
}
BENCHMARK(BM_DecodeMixedInput);

}  // namespace
