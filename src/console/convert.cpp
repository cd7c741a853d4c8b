#include "console/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace console {
namespace {

// Walks a number's text; blanks inside a number do not count.
class NumberCursor {
public:
    explicit NumberCursor(std::string_view text) : text_(text) {}

    // The next character that is not a blank, or '\0' at the end.
    char Peek() {
        while (pos_ < text_.size() && text_[pos_] == ' ') {
            ++pos_;
        }
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }

    // Steps over the character Peek returned.
    void Skip() { ++pos_; }

    // Steps over the next character if it is either one (a letter's two
    // cases, mostly).
    bool SkipIf(char either, char other) {
        const char c = Peek();
        if (c != either && c != other) {
            return false;
        }
        Skip();
        return true;
    }

    // Steps over a '+' or '-'; true for '-'.
    bool SkipSign() {
        if (SkipIf('-', '-')) {
            return true;
        }
        SkipIf('+', '+');
        return false;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The digit's value in the radix (up to 16), or -1 if it is none there.
int DigitValue(char c, int radix) {
    int value = radix;
    if (IsDecimalDigit(c)) {
        value = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    }
    return value < radix ? value : -1;
}

// Values that fit 16 bits read as BASIC's signed integers (&HFFFF is -1);
// larger ones as signed 32-bit. Digits that would need more than 32 bits are
// left unread.
double ReadRadixInteger(NumberCursor& in, int radix) {
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t value = 0;
    for (int digit; (digit = DigitValue(in.Peek(), radix)) >= 0; in.Skip()) {
        const auto unsigned_digit = static_cast<std::uint32_t>(digit);
        if (value > (kMax - unsigned_digit) / static_cast<std::uint32_t>(radix)) {
            break;
        }
        value = value * static_cast<std::uint32_t>(radix) + unsigned_digit;
    }
    if (value <= 0xFFFF) {
        return static_cast<std::int16_t>(value);
    }
    return static_cast<std::int32_t>(value);
}

// After '&': H for hexadecimal, otherwise octal with an optional O.
double ReadPrefixedInteger(NumberCursor& in) {
    if (in.SkipIf('H', 'h')) {
        return ReadRadixInteger(in, 16);
    }
    in.SkipIf('O', 'o');
    return ReadRadixInteger(in, 8);
}

// Saturates long exponents; far past any double's range and small enough
// that the exponent sums below cannot overflow.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

std::int64_t ReadExponent(NumberCursor& in) {
    if (!in.SkipIf('E', 'e') && !in.SkipIf('D', 'd')) {
        return 0;
    }
    const bool negative = in.SkipSign();
    std::int64_t value = 0;
    for (char c; IsDecimalDigit(c = in.Peek()); in.Skip()) {
        value = std::min(value * 10 + (c - '0'), kExponentLimit);
    }
    return negative ? -value : value;
}

// The magnitude 0.<digits> x 10^exponent, where the first digit is not 0.
double ScaleDigits(const std::string& digits, std::int64_t exponent) {
    // Such a number is at least 10^(exponent-1), so past these bounds it is
    // beyond any double whatever its digits.
    constexpr std::int64_t kBeyondDouble = 400;
    exponent = std::clamp(exponent, -kBeyondDouble, kBeyondDouble);
    // from_chars rather than strtod: the decimal point must not follow the
    // locale.
    const std::string text = "0." + digits + "e" + std::to_string(exponent);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

double ReadDecimal(NumberCursor& in) {
    const bool negative = in.SkipSign();
    // Significant digits only, with the power of ten that puts the point
    // before the first of them.
    std::string digits;
    std::int64_t exponent = 0;
    for (char c; IsDecimalDigit(c = in.Peek()); in.Skip()) {
        if (!digits.empty() || c != '0') {
            digits += c;
            ++exponent;
        }
    }
    if (in.SkipIf('.', '.')) {
        for (char c; IsDecimalDigit(c = in.Peek()); in.Skip()) {
            if (digits.empty() && c == '0') {
                --exponent;
            } else {
                digits += c;
            }
        }
    }
    exponent += ReadExponent(in);
    if (digits.empty()) {
        return 0.0;
    }
    const double magnitude = ScaleDigits(digits, exponent);
    // Underflow to zero gives 0, not -0.
    return negative && magnitude != 0 ? -magnitude : magnitude;
}

std::string_view SkipLeadingSpace(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\n");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

constexpr int kSignificantDigits = 7;

// A finite, positive number as d.ddd x 10^exponent, no trailing zeros.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// Adds one in the last place; true when it carries out of the first digit.
bool AddOneInLastPlace(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.front() = '1';
    return true;
}

// Rounds the shortest exact form half up, as typed: 1234568.5 gives 1234569
// although the binary value would round to even.
Decimal RoundToSignificant(double magnitude) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e_pos = text.find('e');

    Decimal number;
    for (const char c : text.substr(0, e_pos)) {
        if (c != '.') {
            number.digits += c;
        }
    }
    const char* exponent_start = text.data() + e_pos + 1;
    if (*exponent_start == '+') {
        ++exponent_start;
    }
    std::from_chars(exponent_start, text.data() + text.size(), number.exponent);

    if (number.digits.size() > kSignificantDigits) {
        const bool round_up = number.digits[kSignificantDigits] >= '5';
        number.digits.resize(kSignificantDigits);
        if (round_up && AddOneInLastPlace(number.digits)) {
            ++number.exponent;
        }
    }
    number.digits.erase(number.digits.find_last_not_of('0') + 1);
    return number;
}

bool FitsPlainNotation(const Decimal& number) {
    if (number.exponent >= 0) {
        return number.exponent < kSignificantDigits;
    }
    const auto leading_zeros = static_cast<std::size_t>(-number.exponent - 1);
    return number.digits.size() + leading_zeros <= kSignificantDigits;
}

std::string PlainNotation(const Decimal& number) {
    if (number.exponent < 0) {
        std::string text(1, '.');
        text.append(static_cast<std::size_t>(-number.exponent - 1), '0');
        return text.append(number.digits);
    }
    const auto integer_digits = static_cast<std::size_t>(number.exponent) + 1;
    std::string text = number.digits.substr(0, integer_digits);
    text.resize(integer_digits, '0');
    if (number.digits.size() > integer_digits) {
        text.append(1, '.').append(number.digits, integer_digits);
    }
    return text;
}

std::string ExponentNotation(const Decimal& number) {
    std::string text(1, number.digits.front());
    if (number.digits.size() > 1) {
        text.append(1, '.').append(number.digits, 1);
    }
    text += number.exponent < 0 ? "E-" : "E+";
    const std::string exponent_digits = std::to_string(std::abs(number.exponent));
    if (exponent_digits.size() < 2) {
        text += '0';
    }
    return text + exponent_digits;
}

std::string MagnitudeText(double magnitude) {
    if (std::isinf(magnitude)) {
        return "Inf";
    }
    if (magnitude == 0) {
        return "0";
    }
    const Decimal number = RoundToSignificant(magnitude);
    return FitsPlainNotation(number) ? PlainNotation(number) : ExponentNotation(number);
}

}  // namespace

double StringToNumber(std::string_view text) {
    NumberCursor in(SkipLeadingSpace(text));
    if (in.SkipIf('&', '&')) {
        return ReadPrefixedInteger(in);
    }
    return ReadDecimal(in);
}

std::string FormatNumber(double value) {
    if (std::isnan(value)) {
        return " NaN ";
    }
    std::string text(1, value < 0 ? '-' : ' ');
    return text.append(MagnitudeText(std::fabs(value))).append(1, ' ');
}

}  // namespace console
