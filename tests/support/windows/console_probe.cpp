// A helper of the Windows tests, in the console it shares with obmenu.exe:
//   console_probe keys KEY...
//     writes key records into the console's input as a keyboard makes them.
//     A KEY is "alt:N" (N typed on the keypad while Alt is held),
//     "paste:HEX" (a character pasted that no key makes, by its code point,
//     as conhost hands it on), "enter", "click:ROW,COLUMN" (the first mouse
//     button pressed and released there, 1-based in the window),
//     "right:ROW,COLUMN" (the same with the right button),
//     "drag:ROW,COLUMN,ROW,COLUMN" (the first button pressed at one cell,
//     moved to the other while held and released there),
//     "press:ROW,COLUMN" or "release:ROW,COLUMN" (the first button only
//     pressed or only released there), "move:ROW,COLUMN" (the mouse moved
//     there with no button held), "wheel:ROW,COLUMN" (the wheel turned
//     there), or text typed key by key.
//   console_probe input-mode LOG
//     adds a line to LOG with the console's input mode (hex), as a tool sees it.
//   console_probe processed-output-off
//     leaves the console's output without ENABLE_PROCESSED_OUTPUT, as a
//     tool may.
//   console_probe size COLUMNS ROWS | attribute HEX | codepage N | title TEXT
//     leaves the console's buffer and window that size (as `mode con`), its
//     text attribute (as `color`), its input and output code pages (as
//     `chcp`) or its title (as `title`) so, as a tool may.
//   console_probe report LOG
//     appends the console's state to LOG: "console BUFFER WINDOW ATTRIBUTE
//     INPUT-CP OUTPUT-CP COLOURS", the sizes as COLUMNSxROWS, the attribute
//     hex, COLOURS the attributes its window's cells have, hex, in order;
//     then "title TEXT".
//   console_probe look PID LOG
//     attaches to the console of process PID and writes to LOG what its
//     window shows: "window LEFT TOP COLUMNS ROWS", "cursor COLUMN ROW
//     VISIBLE" (0-based, in the buffer), then each row of the window.
//   console_probe linger FILE
//     writes its process id to FILE and waits for ever, as a tool's own
//     child may.
//   console_probe start HOW FILE PROGRAM [ARGUMENT...]
//     starts PROGRAM, HOW being "detached" (without a console,
//     DETACHED_PROCESS) or "breakaway" (out of the job it would share with
//     this probe, CREATE_BREAKAWAY_FROM_JOB), and writes "started PID" to
//     FILE, or "error N" with the system's code where it cannot.
//   console_probe end PID | alive PID
//     ends process PID, as one may from outside; or ends with 0 when it
//     runs, 1 when it has ended.
//   console_probe run LOG [vt-input] [quick-edit-untold] [set NAME=VALUE]
//                 [unset NAME] [size COLUMNS ROWS] [attribute HEX]
//                 [codepage N] [title TEXT] [stderr FILE]... -- PROGRAM
//                 [ARGUMENT...]
//     leaves ENABLE_VIRTUAL_TERMINAL_INPUT on, as an earlier program may, or
//     the input mode without ENABLE_EXTENDED_FLAGS (quick edit off), as a
//     mode set without it tells nothing of quick edit,
//     sets or removes environment variables, leaves the console so, runs
//     PROGRAM in this console (its standard error to FILE) and ends with its
//     status; LOG gets the console's state as "report" gives it, a line
//     "modes INPUT OUTPUT" (hex) whenever the console's modes change while
//     it runs, then "status N" and the console's state again. PROGRAM's
//     process id is in "pid N", before the modes.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <set>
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

// "ROW,COLUMN,ROW,COLUMN": the press at the first cell, a move to the second
// with the button held, the release there.
void Drag(Records& records, const std::wstring& places) {
    const std::size_t second = places.find(L',', places.find(L',') + 1);
    const COORD to = CellOf(places.substr(second + 1));
    AddMouse(records, CellOf(places.substr(0, second)), FROM_LEFT_1ST_BUTTON_PRESSED, 0);
    AddMouse(records, to, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED);
    AddMouse(records, to, 0, 0);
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
        } else if (token.starts_with(L"drag:")) {
            Drag(records, token.substr(5));
        } else if (token.starts_with(L"press:")) {
            AddMouse(records, CellOf(token.substr(6)), FROM_LEFT_1ST_BUTTON_PRESSED, 0);
        } else if (token.starts_with(L"release:")) {
            AddMouse(records, CellOf(token.substr(8)), 0, 0);
        } else if (token.starts_with(L"move:")) {
            AddMouse(records, CellOf(token.substr(5)), 0, MOUSE_MOVED);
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

HANDLE ConsoleOutput() {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The window first as small as both sizes allow, so that the buffer can
// take its size, then the window the buffer's.
bool SetSize(const wchar_t* columns_text, const wchar_t* rows_text) {
    const HANDLE output = ConsoleOutput();
    const auto columns = static_cast<SHORT>(std::wcstol(columns_text, nullptr, 10));
    const auto rows = static_cast<SHORT>(std::wcstol(rows_text, nullptr, 10));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info)) return false;
    const SMALL_RECT smaller{
        0, 0, static_cast<SHORT>(std::min<int>(columns, info.srWindow.Right - info.srWindow.Left + 1) - 1),
        static_cast<SHORT>(std::min<int>(rows, info.srWindow.Bottom - info.srWindow.Top + 1) - 1)};
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    return SetConsoleWindowInfo(output, TRUE, &smaller) && SetConsoleScreenBufferSize(output, COORD{columns, rows}) &&
           SetConsoleWindowInfo(output, TRUE, &window);
}

bool SetAttribute(const wchar_t* hex) {
    return SetConsoleTextAttribute(ConsoleOutput(), static_cast<WORD>(std::wcstoul(hex, nullptr, 16)));
}

bool SetTitle(const wchar_t* text) { return SetConsoleTitleW(text); }

bool SetCodePages(const wchar_t* number) {
    const auto page = static_cast<UINT>(std::wcstoul(number, nullptr, 10));
    return SetConsoleCP(page) && SetConsoleOutputCP(page);
}

void Report(std::FILE* log) {
    const HANDLE output = ConsoleOutput();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    const SMALL_RECT& window = info.srWindow;
    std::set<WORD> colours;
    for (SHORT row = window.Top; row <= window.Bottom; ++row) {
        std::vector<WORD> attributes(static_cast<std::size_t>(window.Right - window.Left + 1));
        DWORD read = 0;
        ReadConsoleOutputAttribute(output, attributes.data(), static_cast<DWORD>(attributes.size()),
                                   COORD{window.Left, row}, &read);
        colours.insert(attributes.begin(), attributes.begin() + read);
    }
    std::fprintf(log, "console %dx%d %dx%d %x %u %u", info.dwSize.X, info.dwSize.Y, window.Right - window.Left + 1,
                 window.Bottom - window.Top + 1, info.wAttributes, GetConsoleCP(), GetConsoleOutputCP());
    for (const WORD colour : colours) std::fprintf(log, " %x", colour);
    std::wstring title(1024, L'\0');
    title.resize(GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size())));
    std::string title_text(title.size() * 3, '\0');
    title_text.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), title_text.data(),
                            static_cast<int>(title_text.size()), nullptr, nullptr)));
    std::fprintf(log, "\ntitle %s\n", title_text.c_str());
    std::fflush(log);
}

int ReportTo(const wchar_t* path) {
    std::FILE* log = _wfopen(path, L"a");
    if (log == nullptr) return 2;
    Report(log);
    std::fclose(log);
    return 0;
}

int Linger(const wchar_t* path) {
    std::FILE* file = _wfopen(path, L"w");
    if (file == nullptr) return 2;
    std::fprintf(file, "%lu\n", GetCurrentProcessId());
    std::fclose(file);
    Sleep(INFINITE);
    return 0;
}

int Start(int count, wchar_t** arguments) {
    const std::wstring how = arguments[0];
    if (how != L"detached" && how != L"breakaway") return 2;
    const DWORD flags = how == L"detached" ? DETACHED_PROCESS : CREATE_BREAKAWAY_FROM_JOB;
    ++arguments;
    std::wstring command;
    for (int i = 1; i < count - 1; ++i) command += L"\"" + std::wstring(arguments[i]) + L"\" ";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &process);
    const DWORD error = GetLastError();
    std::FILE* file = _wfopen(arguments[0], L"w");
    if (file == nullptr) return 2;
    if (started)
        std::fprintf(file, "started %lu\n", process.dwProcessId);
    else
        std::fprintf(file, "error %lu\n", error);
    std::fclose(file);
    return started ? 0 : 1;
}

int End(const wchar_t* pid) {
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(std::wcstoul(pid, nullptr, 10)));
    return process != nullptr && TerminateProcess(process, 9) ? 0 : 2;
}

int Alive(const wchar_t* pid) {
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(std::wcstoul(pid, nullptr, 10)));
    DWORD status = 0;
    if (process == nullptr || !GetExitCodeProcess(process, &status)) return 1;
    return status == STILL_ACTIVE ? 0 : 1;
}

int Look(const wchar_t* pid, const wchar_t* path) {
    FreeConsole();
    if (!AttachConsole(static_cast<DWORD>(std::wcstoul(pid, nullptr, 10)))) return 2;
    const HANDLE output = ConsoleOutput();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    CONSOLE_CURSOR_INFO cursor{};
    if (!GetConsoleScreenBufferInfo(output, &info) || !GetConsoleCursorInfo(output, &cursor)) return 2;
    std::FILE* log = _wfopen(path, L"w");
    if (log == nullptr) return 2;
    const SMALL_RECT& window = info.srWindow;
    const int columns = window.Right - window.Left + 1;
    std::fprintf(log, "window %d %d %d %d\n", window.Left, window.Top, columns, window.Bottom - window.Top + 1);
    std::fprintf(log, "cursor %d %d %d\n", info.dwCursorPosition.X, info.dwCursorPosition.Y, cursor.bVisible ? 1 : 0);
    for (SHORT row = window.Top; row <= window.Bottom; ++row) {
        std::wstring text(static_cast<std::size_t>(columns), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(columns), COORD{window.Left, row}, &read);
        std::string line(text.size() * 3, '\0');
        line.resize(
            static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(read), line.data(),
                                                         static_cast<int>(line.size()), nullptr, nullptr)));
        std::fprintf(log, "%s\n", line.c_str());
    }
    std::fclose(log);
    return 0;
}

int Run(int count, wchar_t** arguments) {
    if (count < 1) return 2;
    std::FILE* log = _wfopen(arguments[0], L"w");
    if (log == nullptr) return 2;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE), output = GetStdHandle(STD_OUTPUT_HANDLE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    int i = 1;
    for (; i < count && std::wcscmp(arguments[i], L"--") != 0; ++i) {
        const std::wstring option = arguments[i];
        const bool has_value = i + 1 < count;
        if (option == L"vt-input") {
            DWORD mode = 0;
            GetConsoleMode(input, &mode);
            SetConsoleMode(input, mode | ENABLE_VIRTUAL_TERMINAL_INPUT);
        } else if (option == L"quick-edit-untold") {
            DWORD mode = 0;
            GetConsoleMode(input, &mode);
            SetConsoleMode(input, ENABLE_EXTENDED_FLAGS | (mode & ~DWORD{ENABLE_QUICK_EDIT_MODE}));
            SetConsoleMode(input, mode & ~DWORD{ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE});
        } else if (option == L"title" && has_value) {
            if (!SetTitle(arguments[++i])) return 2;
        } else if (option == L"size" && i + 2 < count) {
            if (!SetSize(arguments[i + 1], arguments[i + 2])) return 2;
            i += 2;
        } else if (option == L"attribute" && has_value) {
            if (!SetAttribute(arguments[++i])) return 2;
        } else if (option == L"codepage" && has_value) {
            if (!SetCodePages(arguments[++i])) return 2;
        } else if (option == L"stderr" && has_value) {
            SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
            startup.hStdError = CreateFileW(arguments[++i], GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
            startup.hStdInput = input;
            startup.hStdOutput = output;
            startup.dwFlags |= STARTF_USESTDHANDLES;
        } else if ((option == L"set" || option == L"unset") && has_value) {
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
    Report(log);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 2;
    std::fprintf(log, "pid %lu\n", process.dwProcessId);
    log_modes();
    for (bool running = true; running; log_modes())
        running = WaitForSingleObject(process.hProcess, kPollMs) == WAIT_TIMEOUT;
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    std::fprintf(log, "status %lu\n", status);
    Report(log);
    std::fclose(log);
    return static_cast<int>(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring verb = argc > 1 ? argv[1] : L"";
    if (verb == L"keys") return WriteKeys(argc - 2, argv + 2);
    if (verb == L"processed-output-off") return ProcessedOutputOff();
    if (verb == L"input-mode") return LogInputMode(argc - 2, argv + 2);
    if (verb == L"size" && argc == 4) return SetSize(argv[2], argv[3]) ? 0 : 2;
    if (verb == L"attribute" && argc == 3) return SetAttribute(argv[2]) ? 0 : 2;
    if (verb == L"codepage" && argc == 3) return SetCodePages(argv[2]) ? 0 : 2;
    if (verb == L"title" && argc == 3) return SetTitle(argv[2]) ? 0 : 2;
    if (verb == L"report" && argc == 3) return ReportTo(argv[2]);
    if (verb == L"linger" && argc == 3) return Linger(argv[2]);
    if (verb == L"start" && argc >= 5) return Start(argc - 2, argv + 2);
    if (verb == L"end" && argc == 3) return End(argv[2]);
    if (verb == L"alive" && argc == 3) return Alive(argv[2]);
    if (verb == L"look" && argc == 4) return Look(argv[2], argv[3]);
    if (verb == L"run") return Run(argc - 2, argv + 2);
    std::fputs(
        "usage: console_probe keys KEY... | input-mode LOG | processed-output-off | size COLUMNS ROWS | attribute HEX |"
        " codepage N | title TEXT | report LOG | linger FILE | start HOW FILE PROGRAM... | end PID | alive PID | look "
        "PID LOG | run LOG [OPTION]... -- "
        "PROGRAM...\n",
        stderr);
    return 2;
}
