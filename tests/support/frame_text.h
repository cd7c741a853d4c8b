#pragma once
// The characters of one row of a frame, for comparing with expected text.
#include <string>

#include "terminal/frame.h"

namespace testing_support {

inline std::string RowText(const terminal::Frame& frame, int row) {
    std::string text;
    for (int column = 1; column <= terminal::kColumns; ++column) text += static_cast<char>(frame.at(row, column).ch);
    return text;
}

}  // namespace testing_support
