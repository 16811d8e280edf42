#include "common/Console.h"

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace Console {

namespace {

bool hasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void useBinaryUtf8() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

void attachToParent() {
    // A handle the program was given (a file, a pipe, a console) is kept. Without one, the
    // parent's console: attached now, or already (Wine hands a console parent's on).
    const bool hasOut = hasHandle(STD_OUTPUT_HANDLE);
    const bool hasErr = hasHandle(STD_ERROR_HANDLE);
    if ((!hasOut || !hasErr) &&
        (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED)) {
        const HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            if (!hasOut)
                SetStdHandle(STD_OUTPUT_HANDLE, console);
            if (!hasErr)
                SetStdHandle(STD_ERROR_HANDLE, console);
        }
    }
    SetConsoleOutputCP(CP_UTF8);
}

void write(std::FILE* stream, std::string_view bytes) {
    // Straight to the handle: the C runtime's stream has no descriptor when the program
    // started without one, and would turn "\n" into "\r\n".
    std::fflush(stream);
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 16));
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0)
            return;
        bytes.remove_prefix(written);
    }
}

} // namespace Console
