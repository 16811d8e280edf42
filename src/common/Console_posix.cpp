#include "common/Console.h"

namespace Console {

void useBinaryUtf8() {}

void attachToParent() {}

} // namespace Console
