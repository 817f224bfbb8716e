// Factory functions of curve and surface entities.

#include <arbex/TopologicalFactory.h>

#include <vectora/GeoGrevilleCurveApproximatorI.h>
#include <vectora/GeoGrevilleSurfaceApproximatorI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeoResultSurfaceI.h>

#include "topology/TplCurve.h"
#include "topology/TplSurface.h"

namespace Arbex {

TplCurveI* TopologicalFactory::createTplCurve(TopologicalManagerI& manager) {
    try {
        return new TplCurve(manager);
    } catch (...) {
        return nullptr;
    }
}

TplCurveI* TopologicalFactory::createTplCurve(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoCurveI> geometry) {
    try {
        TplCurveI* curve = createTplCurve(manager);
        if (!curve || curve->setGeometry(geometry, true) != eTplSuccess) return nullptr;
        return curve;
    } catch (...) {
        return nullptr;
    }
}

TplCurveI* TopologicalFactory::createTplCurve(TopologicalManagerI& manager, int id) {
    try {
        return new TplCurve(manager, id);
    } catch (...) {
        return nullptr;
    }
}

TplCurveI* TopologicalFactory::cloneTplCurve(const TplCurveI& source, const Numerix::RangeT<double>& range,
                                             double tolerance) {
    try {
        const Vectora::GeoCurveI* geometry = source.getGeometry();
        if (!geometry) return nullptr;
        std::unique_ptr<Vectora::GeoCurveI> copy;
        if (source.getCellType() == eCellCurve) copy = geometry->clone();
        if (!copy) {
            // Curves of other classes (and failed copies) are approximated
            // over the range.
            auto approximator = Vectora::GeoGrevilleCurveApproximatorI::create();
            auto result = Vectora::GeoResultCurveI::create();
            if (!approximator || !result) return nullptr;
            if (!approximator->setDistanceTolerance(tolerance)) return nullptr;
            approximator->execute(*geometry, range, *result);
            if (result->getStatus() < 0) return nullptr;
            copy = result->takeCurve(nullptr);
            if (!copy) return nullptr;
        }
        return createTplCurve(source.getManager(), std::move(copy));
    } catch (...) {
        return nullptr;
    }
}

TplSurfaceI* TopologicalFactory::createTplSurface(TopologicalManagerI& manager) {
    try {
        return new TplSurface(manager);
    } catch (...) {
        return nullptr;
    }
}

TplSurfaceI* TopologicalFactory::createTplSurface(TopologicalManagerI& manager,
                                                  std::unique_ptr<Vectora::GeoSurfaceI> geometry) {
    try {
        TplSurfaceI* surface = createTplSurface(manager);
        if (!surface || surface->setGeometry(geometry, true) != eTplSuccess) return nullptr;
        return surface;
    } catch (...) {
        return nullptr;
    }
}

TplSurfaceI* TopologicalFactory::createTplSurface(TopologicalManagerI& manager, int id) {
    try {
        return new TplSurface(manager, id);
    } catch (...) {
        return nullptr;
    }
}

TplSurfaceI* TopologicalFactory::cloneTplSurface(const TplSurfaceI& source, const Numerix::AABBT<double, 2>& uvBox,
                                                 double tolerance) {
    try {
        const Vectora::GeoSurfaceI* geometry = source.getGeometry();
        if (!geometry) return nullptr;
        std::unique_ptr<Vectora::GeoSurfaceI> copy;
        if (source.getCellType() == eCellSurface) copy = geometry->clone();
        if (!copy) {
            auto approximator = Vectora::GeoGrevilleSurfaceApproximatorI::create();
            auto result = Vectora::GeoResultSurfaceI::create();
            if (!approximator || !result) return nullptr;
            if (!approximator->setDistanceTolerance(tolerance)) return nullptr;
            approximator->execute(*geometry, uvBox, *result, nullptr, nullptr, nullptr);
            if (result->getStatus() < 0) return nullptr;
            copy = result->takeSurface();
            if (!copy) return nullptr;
        }
        return createTplSurface(source.getManager(), std::move(copy));
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
