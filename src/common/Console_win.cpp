#include "common/Console.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace Console {

void useBinaryUtf8() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

void attachToParent() {
    // Streams already redirected to a file or pipe are kept; otherwise the parent's console.
    const bool hasOut = _fileno(stdout) >= 0 && _get_osfhandle(_fileno(stdout)) >= 0;
    if (hasOut || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    useBinaryUtf8();
}

} // namespace Console
