#pragma once

#include <string>

// Brings up the plug-in core and runs its event loop until "quit".
class Launcher {
public:
    static constexpr int kLoadFailed = -1;
    static constexpr int kLoopMissing = -2;
    static constexpr int kInitializeMissing = -3;

    // 0 after the loop ended, or one of the codes above.
    int run();

private:
    static void prepareConsole();
};
