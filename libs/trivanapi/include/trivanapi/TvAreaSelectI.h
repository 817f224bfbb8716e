#pragma once

#include <trivanapi/TrivanapiExport.h>
#include <trivanapi/TvApiReturn.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {
class BVHFaceI;
class PolyHedronI;
class PolyLineI;
class PolyShellI;
} // namespace Facetta

namespace TrivanApi {

// Turns a drawn region, stroke, frame or pierce line into face ids of one
// mesh. Made by TvInputToolFactory::createAreaSelecet; keeps a face tree of
// its mesh between queries. The mesh is not owned. Modes: 0 parallel region,
// 1 perspective region, 2 pierce line, 3 single face.
class TRIVANAPI_EXPORT TvAreaSelectI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~TvAreaSelectI() = default;
    // Empties the shell table; a different mesh also drops the face tree.
    virtual void setPolyHedron(Facetta::PolyHedronI* mesh) = 0;
    virtual void setInvertSelection(bool invert) = 0;
    virtual void setSelectCrossingFaces(bool select) = 0;
    virtual TvApiReturn setFace(std::int32_t faceId) = 0;
    // -2 (mode kept) when the direction must be normalised and is degenerate.
    virtual TvApiReturn setPierceLine(const Point3& origin, const Point3& direction, bool keepDirection,
                                      bool halfLine) = 0;
    // Points stay as given (already on the view plane). -2 for a degenerate
    // direction, view axis or frame axis.
    virtual TvApiReturn setPerspectiveRegion(const Point3& eye, const std::vector<Point3>& points,
                                             const Point3& direction, const Point3& planeOrigin,
                                             const Point3& viewAxis, const Point3* frameAxis) = 0;
    // Points are projected along the direction onto the view plane. -2 for a
    // degenerate vector or a failed projection.
    virtual TvApiReturn setParallelRegion(const std::vector<Point3>& points, const Point3& direction,
                                          const Point3& planeOrigin, const Point3& viewAxis,
                                          const Point3* frameAxis) = 0;
    // Only what lies on or above the plane (by any of a face's first three
    // vertices) is selected.
    virtual void setSidePlane(const Point3& normal, const Point3& point) = 0;
    // New copies, owned by the caller, of the shells touched by getSelection.
    virtual TvApiReturn getSelectedShells(std::vector<Facetta::PolyShellI*>& shells) = 0;
    // hitPoints is filled by the pierce mode only.
    virtual TvApiReturn getSelection(std::vector<std::int32_t>& faceIds, std::vector<Point3>* hitPoints) = 0;
    virtual Facetta::PolyLineI* getRegionPolyLine() = 0;
    virtual void reset() = 0;
    virtual void resetView() = 0;
    virtual void setOpenStroke(std::int32_t openStroke) = 0;
    virtual Facetta::BVHFaceI* getBVHFace() = 0;
    // Rebuilds an existing tree; -3 without mesh or tree, -50 on failure.
    virtual TvApiReturn buildBVH() = 0;
    virtual Facetta::PolyHedronI* getPolyHedron() = 0;
    virtual bool isShellTableReady() = 0;
    // Numbers the shells (given ones, else the mesh's connected shells) into
    // face attribute 10003. 2 when already ready.
    virtual TvApiReturn prepareShells(const std::vector<Facetta::PolyShellI*>* shells) = 0;
    // The face's shell index (-1 for faces newer than the table); -3 without
    // table, -94 for a face that is not effective, -50 on a failed read.
    virtual TvApiReturn getShellOfFace(std::int32_t faceId, Facetta::PolyShellI** shell) = 0;
    virtual TvApiReturn setTargetShells(const std::vector<std::int32_t>& shellIndices) = 0;
    virtual const std::vector<std::int32_t>& getTargetShells() = 0;
    // Grows the seeds into neighbouring faces of similar orientation; the
    // output is ascending. false (output untouched) for empty seeds, a facing
    // filter without direction, or no seed in the target shells.
    virtual bool smoothRegion(const std::vector<std::int32_t>& seeds, std::vector<std::int32_t>& faceIds,
                              bool facingFilter, const Point3* direction) = 0;
    // Faces of the seeds' pieces lying over other faces within the threshold,
    // and what they cut off from the seeds; ascending. 6 for empty seeds.
    virtual int getOverLapped(const std::vector<std::int32_t>& seeds, std::vector<std::int32_t>& faceIds,
                              double threshold) = 0;
};

} // namespace TrivanApi
