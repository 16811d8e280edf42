#pragma once

#include <cstdio>
#include <string_view>

// The standard streams of the programs, the same on every platform.
namespace Console {

// stdout and stderr carry exactly the bytes written: no line-end translation, and UTF-8 on a
// Windows console. Called once at the start of a command-line program.
void useBinaryUtf8();

// A windowed program started from a console (Windows: a GUI-subsystem program has no
// streams of its own) prints its --help and --version there. Nothing to do elsewhere.
void attachToParent();

// Writes the bytes unchanged to stdout or stderr; after attachToParent also from a windowed
// program, whose C streams may have no descriptor on Windows.
void write(std::FILE* stream, std::string_view bytes);

} // namespace Console
