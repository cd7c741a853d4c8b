#pragma once
// What a terminal answers to the questions asked of it: never a key, and
// known only here.
#include <variant>

namespace terminal::vt {

// Where the cursor is, from 1.
struct CursorPositionReport {
    int row = 0;
    int column = 0;
    friend bool operator==(const CursorPositionReport&, const CursorPositionReport&) = default;
};

// The progressive keyboard protocol's flags now in force.
struct KeyboardProtocolReport {
    static constexpr int kMostFlags = 31;  // all five the protocol defines
    int flags = 0;
    friend bool operator==(const KeyboardProtocolReport&, const KeyboardProtocolReport&) = default;
};

// A DEC private mode's state: 1 set, 2 reset, 3 always set, 4 always reset, 0 unknown.
struct ModeReport {
    int mode = 0;
    int value = 0;
    friend bool operator==(const ModeReport&, const ModeReport&) = default;
};

// The cursor style as DECSCUSR sets it (CSI style SP q), from DECRQSS.
struct CursorStyleReport {
    static constexpr int kMostStyle = 6;
    int style = 0;
    friend bool operator==(const CursorStyleReport&, const CursorStyleReport&) = default;
};

using Answer = std::variant<CursorPositionReport, KeyboardProtocolReport, ModeReport, CursorStyleReport>;

}  // namespace terminal::vt
