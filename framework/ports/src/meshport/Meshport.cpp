#include <meshport/Meshport.h>

#include <modport/ForwardCache.h>

#include <atomic>

namespace {

const char* const kModule = "Meshbench";

std::atomic<void*> getPolygonObjectCache{nullptr};
std::atomic<void*> setPolygonObjectCache{nullptr};

} // namespace

Ioxen::CDAOPolyHedronI* getPolygonObject()
{
    const auto target =
        resolveForwardedAs<decltype(&::getPolygonObject)>(getPolygonObjectCache, kModule, "getPolygonObject");
    return target ? target() : nullptr;
}

Ioxen::CDAOPolyHedronI* setPolygonObject(Ioxen::CDAOPolyHedronI* model)
{
    const auto target =
        resolveForwardedAs<decltype(&::setPolygonObject)>(setPolygonObjectCache, kModule, "setPolygonObject");
    return target ? target(model) : nullptr;
}
