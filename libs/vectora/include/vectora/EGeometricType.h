#pragma once

namespace Vectora {

// Kind code of getGeometricType; several classes share a code, so callers
// follow it with a dynamic cast to the concrete interface.
enum EGeometricType : int {
    eGeoPoint = 0,
    eGeoBundledPoint = 1,
    eGeoBundledCurve = 2,
    eGeoChainedCurve = 3,
    eGeoSplineCurve = 4,
    eGeoBSplineCurve = 5,
    eGeoCircle = 6,
    eGeoLine = 7,
    eGeoEllipse = 8,
    eGeoSplineSurface = 9,
    eGeoBSplineSurface = 10,
    eGeoPlane = 11,
    eGeoTabulatedCylinder = 12,
    eGeoCylinder = 13,
    eGeoCone = 14,
    eGeoSphere = 15,
    eGeoSurfaceOfRevolution = 16,
    eGeoDeformedCurveFunction = 17,
    eGeoDeformedSurfaceFunction = 18,
    eGeoTorus = 19,
    eGeoRuledSurface = 20,
    eGeoOffsetSurface = 21,
    eGeoConstraintEdge = 22,
    eGeoDraftSurfaceFunction = 23,
    eGeoCurveOnSurface = 24,
    eGeoAccumulatedSurfaceFunction = 25,
    eGeoGeneral = 26
};

} // namespace Vectora
