// Framed boxes from box descriptors: "TTLLBBRRs", rows and columns as two
// characters each, then the border style: 1 single line, 2 double line, any
// other character that character all round.
#include <string>

#include "console/convert.h"
#include "launcher/launcher.h"

namespace launcher {

namespace {

// substr throws when the position lies past the end, so a descriptor that is too short gives empty
// fields here instead of an exception.
std::string Field(const std::string& descriptor, std::size_t position, std::size_t length) {
    return position < descriptor.size() ? descriptor.substr(position, length) : std::string();
}

// The strings stand in BorderSet's order: vertical, horizontal, top left, top right, bottom left,
// bottom right. Changing the struct's order would swap corners here without a compile error.
BorderSet BorderOf(const std::string& style) {
    if (style == "1") return {"\xB3", "\xC4", "\xDA", "\xBF", "\xC0", "\xD9"};
    if (style == "2") return {"\xBA", "\xCD", "\xC9", "\xBB", "\xC8", "\xBC"};
    return {style, style, style, style, style, style};
}

std::string Repeated(const std::string& text, int times) {
    std::string run;
    for (int i = 0; i < times; ++i) run += text;
    return run;
}

// Rounds halves away from zero, because the cast alone drops the fraction: 2.5 becomes 3.0 and
// gives 3, -2.5 becomes -3.0 and gives -3.
int Whole(double value) { return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5); }

}  // namespace

void Launcher::DrawBox(const std::string& descriptor) {
    box_spec = descriptor;
    DrawBox();
}

// For "061517652 " the fields are top 6, left 15, bottom 17, right 65 and style "2"; anything
// after the ninth character is ignored.
void Launcher::DrawBox() {
    top_ = console::StringToNumber(Field(box_spec, 0, 2));
    left_ = console::StringToNumber(Field(box_spec, 2, 2));
    bottom_ = console::StringToNumber(Field(box_spec, 4, 2));
    right_ = console::StringToNumber(Field(box_spec, 6, 2));
    style_ = Field(box_spec, 8, 1);

    // Both range checks come before any drawing, so a refused descriptor leaves a message and no
    // partial frame. The limit of 24 keeps boxes off row 25, which never scrolls.
    if (top_ < 1 || top_ >= bottom_ || bottom_ > 24) {
        // The labels call the rows x and the columns y.
        console_.WriteText("Boxx1: ");
        console_.WriteNumber(top_);
        console_.WriteText("Boxy1: ");
        console_.WriteNumber(left_);
        console_.WriteText("Boxx2: ");
        console_.WriteNumber(bottom_);
        console_.WriteText("Boxy2: ");
        console_.WriteNumber(right_);
        console_.WriteLine("oops!");
        return;
    }
    if (left_ < 1 || left_ >= right_ || right_ > 80) {
        console_.WriteLine("oops2!");
        return;
    }

    border_ = BorderOf(style_);
    const int top = Whole(top_), left = Whole(left_), bottom = Whole(bottom_), right = Whole(right_);
    // The columns strictly between the two sides, 49 for 15 and 65. It is 0 when the sides are
    // adjacent.
    const int inner = right - left - 1;
    run_ = Repeated(border_.horizontal, inner);

    WriteLineAt(top, left, border_.top_left + run_ + border_.top_right);
    // The blanks wipe whatever was inside the box, in the current colours. With bottom just below
    // top the loop does not run.
    for (int row = top + 1; row <= bottom - 1; ++row) {
        console_.MoveCursor(row, left);
        console_.WriteText(border_.vertical);
        console_.WriteText(std::string(static_cast<std::size_t>(inner), ' '));
        console_.WriteLine(border_.vertical);
    }
    WriteLineAt(bottom, left, border_.bottom_left + run_ + border_.bottom_right);
}

}  // namespace launcher
