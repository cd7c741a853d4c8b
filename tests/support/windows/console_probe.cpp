// A helper of the Windows tests, in the console it shares with obmenu.exe:
//   console_probe keys KEY...
//     writes key records into the console's input as a keyboard makes them.
//     A KEY is "alt:N" (N typed on the keypad while Alt is held),
//     "paste:HEX" (a character pasted that no key makes, by its code point,
//     as conhost hands it on), "enter", "click:ROW,COLUMN" (the first mouse
//     button pressed and released there, 1-based in the window),
//     "right:ROW,COLUMN" (the same with the right button),
//     "wheel:ROW,COLUMN" (the wheel turned there), or text typed key by key.
//   console_probe input-mode LOG
//     adds a line to LOG with the console's input mode (hex), as a tool sees it.
//   console_probe processed-output-off
//     leaves the console's output without ENABLE_PROCESSED_OUTPUT, as a
//     tool may.
//   console_probe run LOG [vt-input] [set NAME=VALUE] [unset NAME]... -- PROGRAM [ARGUMENT...]
//     leaves ENABLE_VIRTUAL_TERMINAL_INPUT on, as an earlier program may,
//     sets or removes environment variables, runs PROGRAM in this console
//     and ends with its status; LOG gets a line "modes INPUT OUTPUT" (hex)
//     whenever the console's modes change while it runs, then "status N".
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPollMs = 5;
constexpr UINT kPcCodePage = 437;

KEY_EVENT_RECORD Key(bool down, WORD virtual_key, wchar_t ch, DWORD state) {
    KEY_EVENT_RECORD key{};
    key.bKeyDown = down ? TRUE : FALSE;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtual_key;
    key.uChar.UnicodeChar = ch;
    key.dwControlKeyState = state;
    return key;
}

using Records = std::vector<INPUT_RECORD>;

void Add(Records& records, const KEY_EVENT_RECORD& key) {
    records.push_back(INPUT_RECORD{KEY_EVENT, {.KeyEvent = key}});
}

void Press(Records& keys, WORD virtual_key, wchar_t ch, DWORD state = 0) {
    Add(keys, Key(true, virtual_key, ch, state));
    Add(keys, Key(false, virtual_key, ch, state));
}

// Alt down, each digit on the keypad, and the character with Alt's release.
void AltCode(Records& keys, const std::wstring& digits, wchar_t ch) {
    constexpr DWORD kAltHeld = LEFT_ALT_PRESSED | NUMLOCK_ON;
    Add(keys, Key(true, VK_MENU, 0, kAltHeld));
    for (const wchar_t digit : digits) Press(keys, static_cast<WORD>(VK_NUMPAD0 + (digit - L'0')), 0, kAltHeld);
    Add(keys, Key(false, VK_MENU, ch, NUMLOCK_ON));
}

void AddMouse(Records& records, COORD at, DWORD buttons, DWORD flags) {
    MOUSE_EVENT_RECORD mouse{};
    mouse.dwMousePosition = at;
    mouse.dwButtonState = buttons;
    mouse.dwEventFlags = flags;
    records.push_back(INPUT_RECORD{MOUSE_EVENT, {.MouseEvent = mouse}});
}

// "ROW,COLUMN" of the window, as the cell of the buffer shown there.
COORD CellOf(const std::wstring& place) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    GetConsoleScreenBufferInfo(output, &info);
    CloseHandle(output);
    wchar_t* column = nullptr;
    const long row = std::wcstol(place.c_str(), &column, 10);
    return {static_cast<SHORT>(info.srWindow.Left + std::wcstol(column + 1, nullptr, 10) - 1),
            static_cast<SHORT>(info.srWindow.Top + row - 1)};
}

// A press and a release of the button, as conhost reports them.
void Click(Records& records, COORD at, DWORD button) {
    AddMouse(records, at, button, 0);
    AddMouse(records, at, 0, 0);
}

WORD VirtualKeyOf(wchar_t ch) {
    if (ch == L' ') return VK_SPACE;
    if ((ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z')) return ch;
    if (ch >= L'a' && ch <= L'z') return static_cast<WORD>(ch - L'a' + L'A');
    return 0;
}

int WriteKeys(int count, wchar_t** tokens) {
    // A turn of the wheel towards the user, in the high word of the buttons.
    constexpr DWORD kWheelDown = 0xFF880000;
    Records records;
    for (int i = 0; i < count; ++i) {
        const std::wstring token = tokens[i];
        if (token.starts_with(L"alt:")) {
            const char code = static_cast<char>(std::wcstoul(token.c_str() + 4, nullptr, 10));
            wchar_t ch = 0;
            MultiByteToWideChar(kPcCodePage, 0, &code, 1, &ch, 1);
            AltCode(records, token.substr(4), ch);
        } else if (token.starts_with(L"paste:")) {
            const auto ch = static_cast<wchar_t>(std::wcstoul(token.c_str() + 6, nullptr, 16));
            AltCode(records, std::to_wstring(static_cast<unsigned>(ch)), ch);
        } else if (token.starts_with(L"click:")) {
            Click(records, CellOf(token.substr(6)), FROM_LEFT_1ST_BUTTON_PRESSED);
        } else if (token.starts_with(L"right:")) {
            Click(records, CellOf(token.substr(6)), RIGHTMOST_BUTTON_PRESSED);
        } else if (token.starts_with(L"wheel:")) {
            AddMouse(records, CellOf(token.substr(6)), kWheelDown, MOUSE_WHEELED);
        } else if (token == L"enter") {
            Press(records, VK_RETURN, L'\r');
        } else {
            for (const wchar_t ch : token) Press(records, VirtualKeyOf(ch), ch);
        }
    }
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD written = 0;
    return WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written) &&
                   written == records.size()
               ? 0
               : 2;
}

int LogInputMode(int count, wchar_t** arguments) {
    if (count < 1) return 2;
    std::FILE* log = _wfopen(arguments[0], L"a");
    if (log == nullptr) return 2;
    DWORD mode = 0;
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    GetConsoleMode(input, &mode);
    std::fprintf(log, "%lx\n", mode);
    std::fclose(log);
    return 0;
}

int ProcessedOutputOff() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(output, &mode) && SetConsoleMode(output, mode & ~DWORD{ENABLE_PROCESSED_OUTPUT}) ? 0 : 2;
}

int Run(int count, wchar_t** arguments) {
    if (count < 1) return 2;
    std::FILE* log = _wfopen(arguments[0], L"w");
    if (log == nullptr) return 2;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE), output = GetStdHandle(STD_OUTPUT_HANDLE);
    int i = 1;
    for (; i < count && std::wcscmp(arguments[i], L"--") != 0; ++i) {
        const std::wstring option = arguments[i];
        if (option == L"vt-input") {
            DWORD mode = 0;
            GetConsoleMode(input, &mode);
            SetConsoleMode(input, mode | ENABLE_VIRTUAL_TERMINAL_INPUT);
        } else if ((option == L"set" || option == L"unset") && i + 1 < count) {
            const std::wstring variable = arguments[++i];
            const auto equals = variable.find(L'=');
            if (option == L"set")
                SetEnvironmentVariableW(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1);
            else
                SetEnvironmentVariableW(variable.c_str(), nullptr);
        } else {
            return 2;
        }
    }
    std::wstring command;
    for (++i; i < count; ++i) command += L"\"" + std::wstring(arguments[i]) + L"\" ";
    DWORD logged_input = ~DWORD{0}, logged_output = ~DWORD{0};
    const auto log_modes = [&] {
        DWORD input_mode = 0, output_mode = 0;
        GetConsoleMode(input, &input_mode);
        GetConsoleMode(output, &output_mode);
        if (input_mode == logged_input && output_mode == logged_output) return;
        std::fprintf(log, "modes %lx %lx\n", input_mode, output_mode);
        std::fflush(log);
        logged_input = input_mode;
        logged_output = output_mode;
    };
    log_modes();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 2;
    for (bool running = true; running; log_modes())
        running = WaitForSingleObject(process.hProcess, kPollMs) == WAIT_TIMEOUT;
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    std::fprintf(log, "status %lu\n", status);
    std::fclose(log);
    return static_cast<int>(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring verb = argc > 1 ? argv[1] : L"";
    if (verb == L"keys") return WriteKeys(argc - 2, argv + 2);
    if (verb == L"processed-output-off") return ProcessedOutputOff();
    if (verb == L"input-mode") return LogInputMode(argc - 2, argv + 2);
    if (verb == L"run") return Run(argc - 2, argv + 2);
    std::fputs(
        "usage: console_probe keys KEY... | input-mode LOG | processed-output-off | run LOG [OPTION]... -- "
        "PROGRAM...\n",
        stderr);
    return 2;
}
