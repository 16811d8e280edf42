/*
 * Gives the offscreen Qt platform for builds other than Windows.
 */
#include "cli/HeadlessPlatform.h"

namespace Cli {

const char* headlessPlatform() {
    return "offscreen";
}

} // namespace Cli
