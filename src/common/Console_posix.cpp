/*
 * POSIX needs no stream setup, so write only hands the bytes to the C stream and flushes.
 */
#include "common/Console.h"

namespace Console {

void useBinaryUtf8() {}

void attachToParent() {}

void write(std::FILE* stream, std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

} // namespace Console
