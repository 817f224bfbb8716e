#pragma once

#include "core/Exports.h"

#include <glyphport/Shape.h>

#include <vector>

// One hit of a shape pick: the picked point, its window depth and the
// segment (first point), marker or triangle index.
struct PickHit {
    float point[3] = {0, 0, 0};
    float depth = 0.0f;
    int index = 0;
};

// Two-sided ray/triangle test (O + t D): false for an edge-on triangle or a
// ray outside it; t may have any sign.
bool intersectRayTriangle(const float* o, const float* d, const float* v0, const float* v1, const float* v2,
                          float& t, float& u, float& v);
// The same algebra without range tests: false only for |det| <= FLT_MIN.
bool intersectRayTriangleUnbounded(const float* o, const float* d, const float* v0, const float* v1,
                                   const float* v2, float& t, float& u, float& v);

// Whether the point lies on the cut-away side of the clip plane (six floats:
// point, normal; null for none), with the view's model matrix applied to the
// plane. Writes "# clip" or "# no clip" to standard output for a plane.
bool isClippedByPlane(double x, double y, double z, const float* clipPlane);

// Picks one shape along the ray O + t D (t 0 at the near plane, 1 at the
// drawn surface) at window pixel (x, y), y up, with the current matrices,
// viewport and depth buffer. Lines within 5 px (squared distance below 25),
// markers within half their point size, triangles only where the ray passes.
// Appends hits, sorts all by depth; true when some were appended. Exported
// by its plain name: commands find it through the plug-in core.
GLYPHVIEW_EXPORT bool pickOneShape(const stagefw::display::Shape& shape, const float* o, const float* d, int x, int y,
                  const float* clipPlane, std::vector<PickHit>& hits);

// The same geometry without GL: project maps a model point to window
// coordinates, visible probes a point against the scene; used by
// pickOneShape and by tests that supply their own camera.
struct ShapePickContext {
    virtual ~ShapePickContext() = default;
    virtual void project(const float* point, double* window) = 0;
    virtual bool visible(const float* point, bool clipPlaneOff) = 0;
    virtual bool clipped(const float* point, const float* clipPlane);
};
bool pickOneShapeWith(ShapePickContext& context, const stagefw::display::Shape& shape, const float* o,
                      const float* d, int x, int y, const float* clipPlane, std::vector<PickHit>& hits);
