#pragma once

#include <trivanapi/TrivanapiExport.h>
#include <trivanapi/TvApiReturn.h>

#include <facetta/PolygonFaceS.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace TrivanApi {

// Colour of a marker shape: red, green, blue (commands use 0 to 1).
struct TvColorS {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

struct ArrowParameters {
    double headLength = 2.0;
    double headRadius = 1.0;
    double shaftRadius = 0.5;
    std::int32_t segments = 12;
};

struct DiscParameters {
    double radius = 5.0;
    std::int32_t segments = 8;
};

struct TorusParameters {
    double majorRadius = 50.0;
    double minorRadius = 5.0;
    std::int32_t majorSegments = 40;
    std::int32_t minorSegments = 8;
};

// End styles: 0 flat (a fan to the end point), 1 rounded (a half sphere),
// 2 open.
struct CylinderParameters {
    double radius = 0.5;
    std::int32_t segments = 12;
    std::int32_t endStyleB = 0;
    std::int32_t endStyleA = 0;
    bool taper = false;
    double radiusB = 0.5; // used with taper only
};

struct FrameParameters {
    double tubeRadius = 0.5;
    std::int32_t segments = 12;
};

// A coloured triangle-and-quadrangle soup for markers in the view. Shapes are
// appended; a triangle repeats its third vertex id. A shape that cannot be
// made (coincident ends, a degenerate axis, fewer than three segments)
// returns false and adds nothing. A null parameter record means the defaults.
class TRIVANAPI_EXPORT TvDisplayShellI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~TvDisplayShellI() = default;
    virtual int getNumberOfPoints() const = 0;
    virtual int getNumberOfFaces() const = 0;
    virtual const std::vector<Facetta::PolygonFaceS>& getFaces() const = 0;
    // Three values (red, green, blue) per face.
    virtual const std::vector<float>& getFaceColors() const = 0;
    virtual const std::vector<Point3>& getPoints() const = 0;
    // No shaft when the arrow is shorter than its head.
    virtual bool addArrow(const Point3& start, const Point3& end, const TvColorS& colour,
                          const ArrowParameters* parameters) = 0;
    virtual bool addDisc(const Point3& centre, const Point3& axis, const TvColorS& colour,
                         const DiscParameters* parameters) = 0;
    virtual bool addTorus(const Point3& centre, const Point3& axis, const TvColorS& colour,
                          const TorusParameters* parameters) = 0;
    // Corners O, O+au, O+au+bv, O+bv, then the same moved by cw; quadrangles
    // (0,3,2,1), (4,5,6,7), (0,4,7,3), (1,2,6,5), (0,1,5,4), (3,7,6,2).
    virtual bool addBox(const Point3& origin, const Point3& u, const Point3& v, const Point3& w,
                        const TvColorS& colour, double a, double b, double c) = 0;
    // Unit normal of the face's first three vertices; -94 for an index out of range.
    virtual TvApiReturn getNormalOfFace(int faceIndex, Point3& normal) const = 0;
    virtual bool addTube(const Point3& a, const Point3& b, const TvColorS& colour,
                         const CylinderParameters* parameters) = 0;
    // Four mitred tubes round the rectangle of width a along widthDirection
    // and height b, centred at centre in the plane across normal.
    virtual bool addRectangleFrame(const Point3& centre, const Point3& normal, const Point3& widthDirection,
                                   double a, double b, const TvColorS& colour,
                                   const FrameParameters* parameters) = 0;
    virtual void clear() = 0;

    // A new empty shell, or null when it cannot be allocated.
    static TvDisplayShellI* createDisplayShell();
};

} // namespace TrivanApi
