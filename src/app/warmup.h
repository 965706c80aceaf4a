// Start-up work that the bar's first window would otherwise wait for, done
// on threads of its own while the window is being built.
#pragma once

#include <future>
#include <thread>

namespace tavik {

class StartupWarmUp {
public:
    // Starts the threads; the font configuration is read at once.
    StartupWarmUp();
    // Waits for the threads (see wait).
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // The application object exists: the threads go on with the font
    // database and the bar's caption fonts, and the session bus connection.
    void applicationReady();
    // Waits for the threads to end. Called before the application object
    // goes away, since the threads use it.
    void wait();

private:
    static void warmFonts(std::shared_future<bool> ready);
    static void connectBus(std::shared_future<bool> ready);

    std::promise<bool> m_ready;
    bool m_readySent = false;
    std::thread m_fonts;
    std::thread m_bus;
};

}  // namespace tavik
