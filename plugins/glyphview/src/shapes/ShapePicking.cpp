#define GL_GLEXT_PROTOTYPES 1
#include "shapes/ShapePicking.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <GL/gl.h>
#include <GL/glext.h>

#include "camera/ViewCamera.h"
#include "core/DisplayState.h"
#include "gl/GlUtil.h"
#include "model/GlBuffers.h"
#include "model/OctreeQueries.h"
#include "shapes/ShapeDrawing.h"

using stagefw::display::Shape;

namespace {

void sub(const float* a, const float* b, float* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

void cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

const float* pointOf(const Shape& shape, std::size_t i)
{
    return reinterpret_cast<const float*>(shape.vertexArray.data()) + 3 * i;
}

std::size_t heldPoints(const Shape& shape)
{
    return std::min<std::size_t>(shape.numVertex, shape.vertexArray.size() / 3);
}

// The view's own camera and depth buffer.
struct GlPickContext : ShapePickContext {
    void project(const float* point, double* window) override
    {
        projectToWindow(point[0], point[1], point[2], window);
    }

    bool visible(const float* point, bool clipPlaneOff) override
    {
        if (!GlBuffers::contextCurrent())
            return true;
        if (clipPlaneOff) {
            glPushAttrib(GL_ENABLE_BIT);
            glDisable(GL_CLIP_PLANE0);
        }
        glPushAttrib(0xF71);
        glDrawBuffer(GL_NONE);
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        glPointSize(10.0f);
        glBegin(GL_POINTS);
        glVertex3fv(point);
        glEnd();
        glEndQuery(GL_SAMPLES_PASSED);
        GLint samples = 0;
        glGetQueryObjectiv(query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &query);
        glPopAttrib();
        if (clipPlaneOff)
            glPopAttrib();
        return samples > 0;
    }
};

void sortByDepth(std::vector<PickHit>& hits)
{
    std::sort(hits.begin(), hits.end(), [](const PickHit& a, const PickHit& b) { return a.depth < b.depth; });
}

} // namespace

bool intersectRayTriangle(const float* o, const float* d, const float* v0, const float* v1, const float* v2,
                          float& t, float& u, float& v)
{
    // The same two-sided test the model's triangle picking uses.
    return intersectTriangleTwoSided(o, d, v0, v1, v2, t, u, v);
}

bool intersectRayTriangleUnbounded(const float* o, const float* d, const float* v0, const float* v1,
                                   const float* v2, float& t, float& u, float& v)
{
    float e1[3], e2[3], p[3], q[3], tv[3];
    sub(v1, v0, e1);
    sub(v2, v0, e2);
    cross(d, e2, p);
    const float det = dot(e1, p);
    if (std::fabs(det) <= FLT_MIN)
        return false;
    sub(o, v0, tv);
    cross(tv, e1, q);
    t = dot(e2, q) / det;
    u = dot(tv, p) / det;
    v = dot(d, q) / det;
    return true;
}

bool isClippedByPlane(double x, double y, double z, const float* clipPlane)
{
    if (!clipPlane)
        return false;
    double p[3] = {clipPlane[0], clipPlane[1], clipPlane[2]};
    double n[3] = {clipPlane[3], clipPlane[4], clipPlane[5]};
    const std::vector<float>& m = displayState().camera.modelMatrix;
    if (m.size() == 16) {
        const double q[3] = {p[0], p[1], p[2]};
        const double k[3] = {n[0], n[1], n[2]};
        for (int r = 0; r < 3; ++r) {
            p[r] = m[r] * q[0] + m[4 + r] * q[1] + m[8 + r] * q[2] + m[12 + r];
            n[r] = m[r] * k[0] + m[4 + r] * k[1] + m[8 + r] * k[2];
        }
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0)
            for (double& c : n)
                c /= length;
    }
    const bool clipped = n[0] * x + n[1] * y + n[2] * z - (n[0] * p[0] + n[1] * p[1] + n[2] * p[2]) < 0.0;
    std::printf(clipped ? "# clip\n" : "# no clip\n");
    return clipped;
}

bool ShapePickContext::clipped(const float* point, const float* clipPlane)
{
    return isClippedByPlane(point[0], point[1], point[2], clipPlane);
}

bool pickOneShapeWith(ShapePickContext& context, const Shape& shape, const float* o, const float* d, int x, int y,
                      const float* clipPlane, std::vector<PickHit>& hits)
{
    const std::size_t before = hits.size();
    const bool handle = (shape.option & 0x10) != 0;
    const int type = shape.shapeType;
    if (type == 1 || type == 2) {
        const std::size_t n = heldPoints(shape);
        const std::size_t step = type == 1 ? 2 : 1;
        for (std::size_t i = 0; i + 1 < n; i += step) {
            const float* p0 = pointOf(shape, i);
            const float* p1 = pointOf(shape, i + 1);
            float s[3], normal[3];
            sub(p1, p0, s);
            cross(d, s, normal);
            const float a[3] = {o[0] + normal[0], o[1] + normal[1], o[2] + normal[2]};
            const float b[3] = {o[0] + d[0], o[1] + d[1], o[2] + d[2]};
            float t, u, v;
            if (!intersectRayTriangleUnbounded(p0, s, o, a, b, t, u, v) || t < 0.0f || t > 1.0f)
                continue;
            const float e[3] = {p0[0] + t * s[0], p0[1] + t * s[1], p0[2] + t * s[2]};
            if (!handle && context.clipped(e, clipPlane))
                continue;
            double w[3];
            context.project(e, w);
            const double dx = w[0] - x, dy = w[1] - y;
            if (dx * dx + dy * dy >= 25.0)
                continue;
            if (!context.visible(e, type == 1))
                continue;
            PickHit hit;
            std::copy(e, e + 3, hit.point);
            hit.depth = static_cast<float>(w[2]);
            hit.index = static_cast<int>(i);
            hits.push_back(hit);
        }
    } else if (type == 3) {
        const double r = markerPointSize(shape.markerType) / 2.0;
        const std::size_t n = heldPoints(shape);
        for (std::size_t j = 0; j < n; ++j) {
            const float* p = pointOf(shape, j);
            double w[3];
            context.project(p, w);
            if (!handle && context.clipped(p, clipPlane))
                continue;
            const double dx = w[0] - x, dy = w[1] - y;
            if (!(r * r > dx * dx + dy * dy))
                continue;
            if (!context.visible(p, false) && (shape.option & 0x40) == 0)
                continue;
            PickHit hit;
            std::copy(p, p + 3, hit.point);
            hit.depth = static_cast<float>(w[2]);
            hit.index = static_cast<int>(j);
            hits.push_back(hit);
        }
    } else if (type == 4) {
        const auto& records = handle && !shape.scaledTriangles.empty() ? shape.scaledTriangles : shape.triangleArray;
        const std::size_t n = records.size() / 3;
        for (std::size_t i = 0; i < n; ++i) {
            const float* v0 = &records[3 * i].x;
            const float* v1 = &records[3 * i + 1].x;
            const float* v2 = &records[3 * i + 2].x;
            float t, u, v;
            if (!intersectRayTriangle(o, d, v0, v1, v2, t, u, v))
                continue;
            const float p[3] = {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
            double w[3];
            context.project(p, w);
            if (!handle && context.clipped(p, clipPlane))
                continue;
            PickHit hit;
            hit.point[0] = o[0] + d[0];
            hit.point[1] = o[1] + d[1];
            hit.point[2] = o[2] + d[2];
            hit.depth = static_cast<float>(w[2]);
            hit.index = static_cast<int>(i);
            hits.push_back(hit);
        }
    }
    if (hits.size() == before)
        return false;
    sortByDepth(hits);
    return true;
}

bool pickOneShape(const Shape& shape, const float* o, const float* d, int x, int y, const float* clipPlane,
                  std::vector<PickHit>& hits)
{
    GlPickContext context;
    glDepthFunc(GL_LEQUAL);
    const bool found = pickOneShapeWith(context, shape, o, d, x, y, clipPlane, hits);
    glDepthFunc(GL_LESS);
    return found;
}
