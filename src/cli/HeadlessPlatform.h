#pragma once

namespace Cli {

// The Qt platform the report command lays out its pages on: one that shows nothing, needs no
// display and finds the system's fonts. "offscreen" on Linux; on Windows the offscreen
// platform finds no fonts, while the windows platform needs no display there.
const char* headlessPlatform();

} // namespace Cli
