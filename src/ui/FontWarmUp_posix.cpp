#include "ui/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

// FcInit is safe to call from several threads; the toolkit's own call later finds the
// configuration loaded.
FontWarmUp::FontWarmUp() : m_thread([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
    m_thread.join();
}
