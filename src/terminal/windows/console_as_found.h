#pragma once
// What a tool may change of the console and the launcher puts back after
// it and at the end: the buffer's and the window's size, the text
// attribute (the colours of what programs write), the colour table, the
// title, the input and output code pages.
#include <windows.h>

#include <string>

namespace terminal::windows {

class ConsoleAsFound {
public:
    explicit ConsoleAsFound(HANDLE out);

    void PutBack();

private:
    void PutBackColourTable();
    void PutBackSize();

    HANDLE out_;
    CONSOLE_SCREEN_BUFFER_INFO found_{};
    CONSOLE_SCREEN_BUFFER_INFOEX found_colours_{};
    bool colours_known_ = false;
    std::wstring title_;
    bool title_known_ = false;
    UINT input_code_page_;
    UINT output_code_page_;
    bool known_ = false;
};

}  // namespace terminal::windows
