// A library in a plug-in's bin folder that is not a plug-in: it has no
// createAndInitialize, so the core unloads it again.
extern "C" __attribute__((visibility("default"))) int helperFunction(const char*, bool)
{
    return 7;
}
