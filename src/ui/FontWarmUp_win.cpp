#include "ui/FontWarmUp.h"

// Windows reads its fonts through GDI on demand: there is no configuration to load early.
FontWarmUp::FontWarmUp() {}

FontWarmUp::~FontWarmUp() {
    if (m_thread.joinable())
        m_thread.join();
}
