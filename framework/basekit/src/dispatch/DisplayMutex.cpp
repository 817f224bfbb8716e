#include <basekit/DisplayMutex.h>

std::mutex& getDisplayMutex()
{
    static std::mutex mutex;
    return mutex;
}
