#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <numerix/EAnnotationID.h>
#include <numerix/NumerixExport.h>
#include <numerix/PointT.h>

namespace PAnnotation {

// The process-wide store of diagnostic annotations: texts and geometry kept
// under a category for inspection. Nothing in the system reads them back.
// Categories are switched on by the environment variable TRIVANTA_ANNOTATIONS
// (comma- or semicolon-separated numbers, or "*" for all); additions under a
// category that is off are dropped and answer false. Thread-safe.
class NUMERIX_EXPORT ProcessAnnotationMapI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // The process map; never null.
    static ProcessAnnotationMapI* getProcessAnnotationMap();

    virtual bool isEnabled(EAnnotationID id) const = 0;
    virtual bool addTextAnnotation(EAnnotationID id, const std::wstring& text, const Point3& position) = 0;
    virtual bool addTextAnnotation(EAnnotationID id, const std::wstring& text, const std::wstring& detail) = 0;
    virtual bool addPointAnnotation(EAnnotationID id, const Point3& point, int style) = 0;
    virtual bool addSegmentAnnotation(EAnnotationID id, const Point3& start, const Point3& end, int colour,
                                      int style) = 0;
    virtual bool addPolyLineAnnotation(EAnnotationID id, const std::vector<Point3>& points, int colour,
                                       int style) = 0;
    virtual bool addPolyLineAnnotation(EAnnotationID id, const std::vector<std::vector<Point3>>& polylines,
                                       int colour, int style) = 0;

    // Control and inspection, for diagnostics tools and tests.
    virtual void setEnabled(EAnnotationID id, bool enabled) = 0;
    virtual std::size_t getNumberOfAnnotations(EAnnotationID id) const = 0;
    virtual void clear() = 0;

protected:
    ~ProcessAnnotationMapI() = default;
};

} // namespace PAnnotation
