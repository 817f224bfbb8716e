#pragma once

// Face terms shared by the property calculations: per-face area, normal,
// signed volume, surface and gravity integrals, summed in OpenMP passes with
// one accumulator slot per thread.

#include <facetta/FifoIdSet.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyPropertyS.h>
#include <facetta/PolygonFaceS.h>
#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

class LoggerI;

namespace Facetta {

class PolyLoopI;
class PolyLineI;
class PolyProgressManagerI;

namespace PropertyTerms {

using Point3 = Numerix::PointT<double, 3>;
using Box3 = Numerix::AABBT<double, 3>;

constexpr double kZero = 1e-14;                  // measured values this small are reported as 0
constexpr double kTiny = 2.220446049250313e-16;  // below this a face normal stays unnormalised
constexpr double kHuge = 1.7976931348623157e308;

inline double cleaned(double v) { return (v <= kZero && v >= -kZero) ? 0.0 : v; }
inline Point3 cleaned(Point3 p) {
    for (int k = 0; k < 3; ++k) p[k] = cleaned(p[k]);
    return p;
}

// Area and unit normal of a triangle (the raw cross product when degenerate).
inline void normalAndArea(const Point3 (&p)[3], Point3& normal, double& area) {
    const Point3 n = (p[1] - p[0]).cross(p[2] - p[0]);
    const double len = n.length();
    area = len / 2.0;
    normal = len < kTiny ? n : n / len;
}

// Sums of one face pass.
struct FaceSums {
    double volume = 0.0;  // sum of volume terms (not yet divided by 3)
    double area = 0.0;
    Point3 surface;       // sum of surface terms (not yet divided by 3 * area)
    Point3 gravity;       // sum of gravity terms, each divided by the scale
};

// The faces of a pass: an id per position, -1 to skip a position. The face
// records and points of the mesh's own implementation are read in place,
// those of any other through the interface.
class FaceList {
public:
    FaceList(const PolyHedronI& mesh, const std::vector<std::int32_t>* ids, bool effectiveOnly);

    std::int64_t size() const { return ids ? static_cast<std::int64_t>(ids->size()) : slots; }
    std::int32_t at(std::int64_t position) const {
        const std::int32_t f = ids ? (*ids)[static_cast<std::size_t>(position)] : static_cast<std::int32_t>(position);
        if (f < 0 || f >= slots) return -1;
        if (effectiveOnly && !effective(f)) return -1;
        return f;
    }
    // Corners 0 to 2 of the face at a position; false for a skipped one.
    bool corners(std::int64_t position, Point3 (&p)[3]) const {
        const std::int32_t f = at(position);
        if (f < 0) return false;
        if (records && points) {
            const PolygonFaceS& face = records[f];
            for (int i = 0; i < 3; ++i) p[i] = points[face.mVtxId[i]];
            return true;
        }
        const PolygonFaceS* face = mesh.getPointerOfFace(f);
        if (!face) return false;
        for (int i = 0; i < 3; ++i) p[i] = Point3(mesh.getPointerOfPoint(face->mVtxId[i]));
        return true;
    }
    const PolygonFaceS& record(std::int32_t faceId) const {
        return records ? records[faceId] : *mesh.getPointerOfFace(faceId);
    }
    const double* point(std::int32_t vertexId) const {
        return points ? points[vertexId].data() : mesh.getPointerOfPoint(vertexId);
    }

private:
    bool effective(std::int32_t f) const;

    const PolyHedronI& mesh;
    const std::vector<std::int32_t>* ids;  // null: every face slot
    bool effectiveOnly;                    // skip faces that are not effective
    std::int64_t slots = 0;
    const PolygonFaceS* records = nullptr; // in place, or null
    const FifoIdSet* deleted = nullptr;    // in place when any face is deleted
    bool direct = false;                   // effectiveness read in place
    const Point3* points = nullptr;        // in place, or null
};

// The scale of the gravity terms for a box volume s: a flat box leaves them
// unscaled, which gives the same centre.
inline double gravityScale(double s) { return s != 0.0 ? s : 1.0; }

// One pass for volume, area, surface and, with a scale other than 0, gravity
// terms against c.
FaceSums facePass(const FaceList& faces, const Point3& c, double scale);
// Volume terms against c, and with surface also area and surface terms; the
// area and unit normal of every face are stored by position.
FaceSums volumePass(const FaceList& faces, const Point3& c, bool surface, std::vector<double>& areas,
                    std::vector<Point3>& normals);
// Area and surface terms from the stored areas.
FaceSums surfacePass(const FaceList& faces, const std::vector<double>& areas);
// Sum of the gravity terms against c, each divided by s.
Point3 gravityPass(const FaceList& faces, const Point3& c, double s, const std::vector<double>& areas,
                   const std::vector<Point3>& normals);

// Sets box and size of the record (with the zero rule); returns the product
// of the extents.
double setBox(PolyPropertyS& record, const Box3& box);
// area and surfaceCenter from the sums (the reference point when there is
// no area).
void setSurface(PolyPropertyS& record, const FaceSums& sums);
// gravityCenter: the volume centre for a solid whose volume is above the
// zero limit, else surfaceCenter.
void setGravity(PolyPropertyS& record, const FaceList& faces, double s, const std::vector<double>& areas,
                const std::vector<Point3>& normals);
// The same from the gravity sum of a face pass with gravityScale(s).
void setGravity(PolyPropertyS& record, const Point3& gravity, double s);
// Applies the zero rule to area, centres and size.
void clean(PolyPropertyS& record);

// Appends the loops' ids to boundaryLoops and the chains' consecutive pairs
// to openEdges; whether every loop encloses no area.
bool addBoundaries(PolyPropertyS& record, const std::vector<PolyLoopI*>& loops, const std::vector<PolyLineI*>& lines);

// Checkpoint: asks the sink to stop first, then reports the percentage.
// True when the operation must stop.
bool stopAt(PolyProgressManagerI* progress, int percent);

// The result lines of a record under the key; prefix precedes every line.
void logResult(const char* key, const wchar_t* prefix, const PolyPropertyS& record);

} // namespace PropertyTerms
} // namespace Facetta
