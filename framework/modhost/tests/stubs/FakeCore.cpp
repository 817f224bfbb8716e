// A broken plug-in core for the launcher's failure codes: it lacks the loop
// (FAKE_CORE_WITHOUT_LOOP) or the initialisation.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

class EventHandler {};

FAKE_EXPORT EventHandler* createEventHandler()
{
    static EventHandler handler;
    return &handler;
}

FAKE_EXPORT void* getAndRegistFunction(const char*, const char*)
{
    return nullptr;
}

#ifndef FAKE_CORE_WITHOUT_LOOP
FAKE_EXPORT int eventMainLoop(EventHandler*)
{
    return 0;
}
#endif
