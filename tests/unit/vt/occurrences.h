#pragma once
// How often a sequence appears in what was written, for tests that count bytes.
#include <cstddef>
#include <string_view>

namespace testing_support {

inline std::size_t Count(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace testing_support
