/*
 * Splits raw terminal input into escape sequences, strings and UTF-8 characters, without deciding
 * which key they mean. ScanSequence finds where a sequence ends, and Parameters breaks the body it
 * returns into numbers. StringAfter tells which introducers open a string, and the Skip functions
 * pass over strings and over-long sequences. The scanners keep nothing between calls: they report
 * how many bytes they took, and the caller drops those and goes on with the rest. Bodies and
 * intermediates are views into the caller's bytes and last no longer than those.
 */
#include "terminal/vt/key_grammar.h"

#include <algorithm>

#include "terminal/keys.h"

namespace terminal::vt {
namespace {

// Past any number a key or an answer holds, Unicode's last character among them.
constexpr int kMaxParameterValue = 9999999;
// BEL ends an OSC string as ST does.
constexpr unsigned char kOscTerminator = 0x07;

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
// '~', '^' and '@' lie in this range, so of rxvt's endings '$' alone needs a case of its own in
// ScanSequence.
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
bool IsParameterOrIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
bool IsIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool IsMarker(unsigned char b) { return b >= 0x3C && b <= 0x3F; }

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c); });
}

struct Utf8Lead {
    std::size_t length;
    // The second byte's range also rules out overlong forms, surrogates and
    // code points past U+10FFFF.
    unsigned char second_low;
    unsigned char second_high;
};

// The narrower leads E0 and ED must be tested before the E1..EF range, which would otherwise
// accept surrogates after ED. C0, C1, F5 and above, and lone continuation bytes begin no
// character.
std::optional<Utf8Lead> LeadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return Utf8Lead{2, 0x80, 0xBF};
    if (b == 0xE0) return Utf8Lead{3, 0xA0, 0xBF};
    if (b == 0xED) return Utf8Lead{3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return Utf8Lead{3, 0x80, 0xBF};
    if (b == 0xF0) return Utf8Lead{4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return Utf8Lead{4, 0x80, 0xBF};
    if (b == 0xF4) return Utf8Lead{4, 0x80, 0x8F};
    return std::nullopt;
}

}  // namespace

// rxvt ends its Shift forms with '$' straight after the number.
Sequence ScanSequence(std::string_view bytes, std::size_t start) {
    // The limit counts from the first of `bytes`, not from `start`: a final byte at index 63 still
    // completes a sequence.
    const std::size_t limit = std::min(bytes.size(), kMaxSequence);
    for (std::size_t i = start; i < limit; ++i) {
        const unsigned char b = At(bytes, i);
        const std::string_view body = bytes.substr(start, i - start);
        // CSI 24$ ends at the '$', but in CSI ?2026;2$y the text before it is not all digits, so
        // the scan goes on to 'y'.
        if (IsFinal(b) || (b == '$' && AllDigits(body))) return {Sequence::End::Complete, i + 1, body, b};
        // The interrupting byte is left out of the length, so that an ESC here can begin the next
        // sequence.
        if (!IsParameterOrIntermediate(b)) return {Sequence::End::Interrupted, i, body, 0};
    }
    if (limit == kMaxSequence) return {Sequence::End::Runaway, limit, {}, 0};
    return {Sequence::End::Unfinished, limit, {}, 0};
}

bool BeginsReport(std::string_view bytes) {
    return bytes.size() > 2 && At(bytes, 0) == kEscape && At(bytes, 1) == '[' && IsMarker(At(bytes, 2));
}

Parameters::Parameters(std::string_view body) {
    if (!body.empty() && IsMarker(At(body, 0))) {
        marker_ = body[0];
        body.remove_prefix(1);
    }
    std::size_t end = body.size();
    while (end > 0 && IsIntermediate(At(body, end - 1))) --end;
    intermediates_ = body.substr(end);
    body = body.substr(0, end);
    if (body.empty()) {
        valid_ = true;
        return;
    }
    // A field exists before its digits do, so "1;5:3" gives the fields {1} and {5, 3}, and ";5"
    // gives {0} and {5}. Returning early, on a stray character or too many fields or values,
    // leaves valid_ false.
    count_ = 1;
    fields_[0].count = 1;
    for (const char c : body) {
        Field& field = fields_[count_ - 1];
        if (c == ';') {
            if (count_ == kMaxFields) return;
            fields_[count_++].count = 1;
        } else if (c == ':') {
            if (field.count == kMaxValues) return;
            ++field.count;
        } else if (IsDigit(static_cast<unsigned char>(c))) {
            int& value = field.values[field.count - 1];
            // Capping after every digit keeps the product within an int, however many digits come.
            value = std::min(value * 10 + (c - '0'), kMaxParameterValue);
        } else {
            return;
        }
    }
    valid_ = true;
}

bool Parameters::Within(std::initializer_list<std::size_t> most_values) const {
    if (!valid_ || count_ > most_values.size()) return false;
    std::size_t field = 0;
    for (const std::size_t most : most_values) {
        if (ValueCount(field++) > most) return false;
    }
    return true;
}

std::optional<Skipping> StringAfter(unsigned char introducer) {
    switch (introducer) {
    case ']': return Skipping::OscString;
    case 'P':  // DCS
    case '_':  // APC
    case '^':  // PM
    case 'X':  // SOS
        return Skipping::String;
    default: return std::nullopt;
    }
}

Skipped SkipSequenceTail(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = At(bytes, i);
        if (IsParameterOrIntermediate(b)) continue;
        return {IsFinal(b) ? i + 1 : i, true};
    }
    return {bytes.size(), false};
}

// As in terminals, an ESC that does not begin ST cuts the string short and
// starts a sequence of its own (a key, or the Esc key pressed to get out);
// one more ESC starts it afresh.
Skipped SkipStringBody(std::string_view bytes, bool osc) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = At(bytes, i);
        if (b == kOscTerminator && osc) return {i + 1, true};
        if (b != kEscape) continue;
        // The ESC stays unread, because the byte after it decides whether it begins ST; consuming
        // it would lose a terminator split between two reads.
        if (i + 1 == bytes.size()) return {i, false};
        const unsigned char next = At(bytes, i + 1);
        if (next == '\\') return {i + 2, true};
        return {next == kEscape ? i + 1 : i, true};
    }
    return {bytes.size(), false};
}

// `bytes` must not be empty. For E2 82 AC the lead leaves 2, then 0x82, then 0x20AC.
Utf8Scan ScanUtf8(std::string_view bytes, bool settle) {
    const unsigned char first = At(bytes, 0);
    if (first < 0x80) return {1, first};
    const auto lead = LeadOf(first);
    if (!lead) return {1, std::nullopt};
    char32_t code_point = first & (0x7F >> lead->length);
    for (std::size_t i = 1; i < lead->length; ++i) {
        if (i == bytes.size()) return settle ? Utf8Scan{i, std::nullopt} : Utf8Scan{};
        const unsigned char b = At(bytes, i);
        const unsigned char low = i == 1 ? lead->second_low : 0x80;
        const unsigned char high = i == 1 ? lead->second_high : 0xBF;
        // Taking just the lead lets the byte that broke the character, perhaps an ESC, be decoded
        // on its own.
        if (b < low || b > high) return {1, std::nullopt};
        code_point = (code_point << 6) | (b & 0x3F);
    }
    return {lead->length, code_point};
}

}  // namespace terminal::vt
