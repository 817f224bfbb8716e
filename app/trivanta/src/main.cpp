#include "Launcher.h"

// Exit status: 0 after the event loop ended; -1, -2, -3 when the plug-in core
// cannot be loaded, lacks its loop functions or its initialisation, which the
// shell reports as 255, 254 and 253.
int main()
{
    Launcher launcher;
    return launcher.run();
}
