/*
 * Gives the windows Qt platform, which needs no display, on Windows.
 */
#include "cli/HeadlessPlatform.h"

namespace Cli {

const char* headlessPlatform() {
    return "windows";
}

} // namespace Cli
