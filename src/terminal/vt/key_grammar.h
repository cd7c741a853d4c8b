#pragma once
// The grammar of what terminals send, whatever it means: escape sequences
// and their parameters, the strings passed over, UTF-8 characters.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace terminal::vt {

// No terminal sends a key sequence this long; a longer one is line noise
// and is dropped rather than buffered for ever.
inline constexpr std::size_t kMaxSequence = 64;

inline unsigned char At(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

struct Sequence {
    enum class End { Complete, Interrupted, Unfinished, Runaway };
    End end = End::Unfinished;
    std::size_t length = 0;  // bytes belonging to the sequence
    std::string_view body;   // between introducer and final byte
    unsigned char final = 0;
};

// Parameter and intermediate bytes from `start` up to a final byte.
Sequence ScanSequence(std::string_view bytes, std::size_t start);

// CSI and a private marker: mouse reports and answers begin so, no key does.
bool BeginsReport(std::string_view bytes);

// A body's parameters: fields split by ';', each of values split by ':',
// after an optional private marker (one of < = > ?) and before the
// intermediate bytes. A value left out is 0.
class Parameters {
public:
    static constexpr std::size_t kMaxFields = 4;
    // The keyboard protocol's text field holds a value per character.
    static constexpr std::size_t kMaxValues = 16;

    explicit Parameters(std::string_view body);

    // Only digits, ';' and ':' between marker and intermediates, and no more
    // fields or values than kept.
    bool Valid() const { return valid_; }
    char Marker() const { return marker_; }
    std::string_view Intermediates() const { return intermediates_; }
    std::size_t Count() const { return count_; }
    // The field's first value.
    int operator[](std::size_t field) const { return Value(field, 0); }
    int Value(std::size_t field, std::size_t index) const {
        return field < count_ && index < fields_[field].count ? fields_[field].values[index] : 0;
    }
    std::size_t ValueCount(std::size_t field) const { return field < count_ ? fields_[field].count : 0; }
    // Valid, with no more fields than given and in each no more values than
    // given for it.
    bool Within(std::initializer_list<std::size_t> most_values) const;
    // Neither marker nor intermediates.
    bool Plain() const { return marker_ == 0 && intermediates_.empty(); }

private:
    struct Field {
        std::array<int, kMaxValues> values{};
        std::size_t count = 0;
    };
    std::array<Field, kMaxFields> fields_{};
    std::size_t count_ = 0;
    char marker_ = 0;
    std::string_view intermediates_;
    bool valid_ = false;
};

// What the bytes being passed over belong to. Strings are passed over as
// they arrive, never kept, however long they run.
enum class Skipping : std::uint8_t {
    Nothing,
    SequenceTail,  // an over-long escape sequence, up to its final byte
    ReportTail,    // the same of a report, across timeouts
    String,        // DCS, APC, PM or SOS, up to ST (ESC \)
    AnswerString,  // the rest of a DCS answer that broke its form, across timeouts
    OscString,     // OSC, up to ST or BEL
};

// The string a terminal may send after ESC and this byte, if any.
std::optional<Skipping> StringAfter(unsigned char introducer);

struct Skipped {
    std::size_t length;  // bytes passed over
    bool ended;          // false: the rest may still come
};

// Up to the final byte; any other byte ends the tail and is decoded on its own.
Skipped SkipSequenceTail(std::string_view bytes);

// Up to the terminator: ST, or BEL too for OSC.
Skipped SkipStringBody(std::string_view bytes, bool osc);

struct Utf8Scan {
    std::size_t length = 0;             // 0: unfinished, wait for more bytes
    std::optional<char32_t> character;  // nothing: not UTF-8
};

// The character that begins the bytes. Bytes that cannot begin or go on
// with a character are taken one at a time; a settled cut character whole.
Utf8Scan ScanUtf8(std::string_view bytes, bool settle);

}  // namespace terminal::vt
