/*
 * Returns errno unchanged, so it must be read before another call can overwrite it.
 */
#include "common/SystemError.h"

#include <cerrno>

namespace SystemError {

int last() {
    return errno;
}

} // namespace SystemError
