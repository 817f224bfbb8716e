#pragma once

#include <arbex/ArbexExport.h>

namespace Arbex {

class TopologicalManagerI;
class TplBVHObjectI;
class TplBVHNearestTracerI;
class TplBVHIntersectTracerI;
class TplBVHLineNearestTracerI;

// Makes the object tree and its tracers; the caller deletes what it gets.
// Null when the object cannot be made.
class ARBEX_EXPORT TplBVHFactory {
public:
    TplBVHFactory() = delete;
    static TplBVHObjectI* createBVHObject(TopologicalManagerI& manager);
    static TplBVHNearestTracerI* createBVHNearestTracer();
    static TplBVHIntersectTracerI* createBVHIntersectTracer();
    static TplBVHLineNearestTracerI* createBVHLineNearestTracer();
};

} // namespace Arbex
