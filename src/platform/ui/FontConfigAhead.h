#pragma once

#include <thread>

// The system's font configuration (fontconfig's rules and its caches of the
// installed fonts), loaded on a thread of its own while the GUI run-time
// starts. Qt fills its font database from that same configuration, on the GUI
// thread, the first time a window measures text: waiting for the load first
// spares it loading the configuration itself. fontconfig is thread-safe, so a
// caller that measures text without waiting gets the same fonts, only later.
class FontConfigAhead {
public:
    FontConfigAhead();
    // Waits for the load.
    ~FontConfigAhead();
    FontConfigAhead(const FontConfigAhead &) = delete;
    FontConfigAhead &operator=(const FontConfigAhead &) = delete;

    // Returns once the configuration is loaded, or failed to load (Qt then
    // tries again and reports it, as it would have without this).
    void Wait();

private:
    std::thread mThread;
};
