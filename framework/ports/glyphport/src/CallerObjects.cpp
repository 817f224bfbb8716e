#include <glyphport/Glyphport.h>

#include <modport/Modport.h>

std::atomic<std::int32_t> ssid{1};

// The lookup function is taken when this library is loaded.
stagefw::caller<void(bool)> setExtFileMode{getRegistFunction(), "Glyphview", "setExtFileModeImp"};
stagefw::caller<bool(std::vector<float>&, std::vector<float>&, std::vector<float>&)> getViewInfo{
    getRegistFunction(), "Glyphview", "getViewInfoImpl", false};
