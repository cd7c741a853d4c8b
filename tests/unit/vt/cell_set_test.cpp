/*
 * Checks the search of a set of columns for the nearest member below a given one, with cases on
 * both sides of columns 63 and 64.
 */
#include "terminal/vt/cell_set.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace terminal::vt {
namespace {

struct PreviousCase {
    std::initializer_list<int> columns;
    int before;
    int previous;
};

// Each word of the row and the seam between them.
constexpr PreviousCase kPreviousCases[] = {
    {{}, kColumns, -1},
    {{0}, 0, -1},
    {{0}, 1, 0},
    {{5, 9}, 9, 5},
    {{5, 9}, 10, 9},
    {{63}, 64, 63},
    {{63}, 63, -1},
    {{64}, 64, -1},
    {{64}, 65, 64},
    {{3, 70}, 70, 3},
    {{3, 70}, kColumns, 70},
    {{79}, kColumns, 79},
    {{10, 63, 64, 79}, 79, 64},
};

// The limit is exclusive: with {5, 9}, before 9 gives 5 and before 10 gives 9. Where no column is
// lower, -1 is expected.
TEST(ColumnsTest, PreviousIsTheLastColumnBeforeTheOneGiven) {
    for (const PreviousCase& c : kPreviousCases) {
        Columns columns;
        for (const int column : c.columns) columns.Add(column);
        EXPECT_EQ(columns.Previous(c.before), c.previous) << "before " << c.before;
    }
}

}  // namespace
}  // namespace terminal::vt
