#pragma once
// What a tool may change of the console and the launcher puts back after
// it and at the end: the buffer's and the window's size, the text
// attribute (the colours of what programs write), the input and output
// code pages.
#include <windows.h>

namespace terminal::windows {

class ConsoleAsFound {
public:
    explicit ConsoleAsFound(HANDLE out);

    void PutBack();

private:
    void PutBackSize();

    HANDLE out_;
    CONSOLE_SCREEN_BUFFER_INFO found_{};
    UINT input_code_page_;
    UINT output_code_page_;
    bool known_ = false;
};

}  // namespace terminal::windows
