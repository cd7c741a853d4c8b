// Number conversion on any text, and the output form of what it reads.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "console/convert.h"

namespace {

using fuzz::Require;

// Sign place, 7 digits, point, "E-308", trailing blank.
constexpr std::size_t kLongestNumber = 15;

bool NumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'E' || c == '+' || c == '-'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = console::StringToNumber(text);
    Require(!std::isnan(value), "a number");

    const std::string shown = console::FormatNumber(value);
    Require(shown.size() >= 3 && shown.size() <= kLongestNumber, "length of the output form");
    Require(shown.front() == (value < 0 ? '-' : ' '), "sign place");
    Require(shown.back() == ' ' && shown[shown.size() - 2] != ' ', "one trailing blank");
    if (std::isinf(value)) return 0;
    const std::string_view digits = std::string_view(shown).substr(1, shown.size() - 2);
    for (const char c : digits) Require(NumberCharacter(c), "digits, point and exponent only");

    // The output form reads back as the number it shows. Below the normal
    // range doubles lack the 7 digits to hold it.
    if (value != 0 && std::fabs(value) < DBL_MIN) return 0;
    Require(console::FormatNumber(console::StringToNumber(shown)) == shown, "output form reads back");
    return 0;
}
