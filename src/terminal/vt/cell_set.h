#pragma once
// Sets of cells: of the 80 columns of a row in two words, so that the next
// column in a set, or not in it, is found without looking at the others;
// and of the 25x80 cells, a row at a time.
#include <array>
#include <bit>
#include <cstdint>

#include "terminal/frame.h"

namespace terminal::vt {

class Columns {
public:
    Columns() = default;

    bool Has(int column) const { return (Word(column) >> (column % 64) & 1) != 0; }
    void Add(int column) { Word(column) |= Bit(column); }
    void Remove(int column) { Word(column) &= ~Bit(column); }
    bool Empty() const { return (words_[0] | words_[1]) == 0; }
    int Count() const { return std::popcount(words_[0]) + std::popcount(words_[1]); }
    // The first column from `column` on in the set; kColumns if none.
    int Next(int column) const { return First(words_, column); }
    // The last column before `column` in the set; -1 if none.
    int Previous(int column) const {
        if (column > 64) {
            const std::uint64_t high = words_[1] & (Bit(column) - 1);
            if (high != 0) return 127 - std::countl_zero(high);
            column = 64;
        }
        const std::uint64_t low = column == 64 ? words_[0] : words_[0] & (Bit(column) - 1);
        return low != 0 ? 63 - std::countl_zero(low) : -1;
    }
    // The first column from `column` on not in the set; kColumns if none.
    int NextAbsent(int column) const { return First({~words_[0], ~words_[1] & kHighColumns}, column); }
    // All of the first `columns` columns are in the set.
    bool HoldsFirst(int columns) const { return NextAbsent(0) >= columns; }

    friend Columns operator&(const Columns& a, const Columns& b) {
        return Columns({a.words_[0] & b.words_[0], a.words_[1] & b.words_[1]});
    }
    friend Columns operator|(const Columns& a, const Columns& b) {
        return Columns({a.words_[0] | b.words_[0], a.words_[1] | b.words_[1]});
    }

private:
    using Words = std::array<std::uint64_t, 2>;  // columns 0-63, 64-79
    static constexpr std::uint64_t kHighColumns = (std::uint64_t{1} << (kColumns - 64)) - 1;

    explicit Columns(Words words) : words_(words) {}

    static std::uint64_t Bit(int column) { return std::uint64_t{1} << (column % 64); }
    std::uint64_t& Word(int column) { return words_[static_cast<std::size_t>(column / 64)]; }
    std::uint64_t Word(int column) const { return words_[static_cast<std::size_t>(column / 64)]; }
    static int First(const Words& words, int column) {
        if (column < 64) {
            const std::uint64_t low = words[0] & ~std::uint64_t{0} << column;
            if (low != 0) return std::countr_zero(low);
            column = 64;
        }
        if (column >= kColumns) return kColumns;
        const std::uint64_t high = words[1] & ~std::uint64_t{0} << (column - 64);
        return high != 0 ? 64 + std::countr_zero(high) : kColumns;
    }

    Words words_{};
};

class CellSet {
public:
    const Columns& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    Columns& Row(int row) { return rows_[static_cast<std::size_t>(row)]; }
    bool Has(int row, int column) const { return Row(row).Has(column); }
    void Add(int row, int column) { Row(row).Add(column); }
    void Remove(int row, int column) { Row(row).Remove(column); }
    void Clear() { rows_.fill({}); }
    bool Empty() const { return NextRow(0) == kRows; }
    int Count() const {
        int count = 0;
        for (const Columns& row : rows_) count += row.Count();
        return count;
    }
    // The first row from `row` on with a cell in the set; kRows if none.
    int NextRow(int row) const {
        while (row < kRows && Row(row).Empty()) ++row;
        return row;
    }

private:
    std::array<Columns, kRows> rows_{};
};

}  // namespace terminal::vt
