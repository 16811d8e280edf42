#pragma once

#include <thread>

// Reads the system's font configuration on another core while the application connects to the
// display: the first text the main window measures would otherwise wait for it. Made before the
// QApplication, ended (joined) with the scope.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread m_thread;
};
