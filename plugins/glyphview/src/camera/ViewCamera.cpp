#include "camera/ViewCamera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

namespace {

constexpr double kPi = 3.14159265358979323846;

void cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float length3(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace

bool& modelMatrixPushed()
{
    static bool pushed = false;
    return pushed;
}

void MouseTracker::moveTo(int x, int y)
{
    if (firstPoint) {
        previous[0] = current[0] = x;
        previous[1] = current[1] = y;
        firstPoint = false;
    } else {
        previous[0] = current[0];
        previous[1] = current[1];
        current[0] = x;
        current[1] = y;
    }
}

void ViewCamera::setupProjection(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero-height viewport would divide by zero: treat it as one pixel.
    aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    if (projectionKind == 0) {
        const double h = orthoHalfHeight;
        glOrtho(-aspect * h, aspect * h, -h, h, nearDistance, farDistance);
    } else if (projectionKind == 1) {
        gluPerspective(fieldOfView, aspect, nearDistance, farDistance);
    }
    glMatrixMode(GL_MODELVIEW);
}

void ViewCamera::applyView(int x, int y, int width, int height, bool clipOn, bool drawAxes, bool withModelMatrix)
{
    std::copy(pinPoint, pinPoint + 3, center);

    if (tracker.mode == 1 && (tracker.current[0] != tracker.previous[0] || tracker.current[1] != tracker.previous[1])) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const float w = static_cast<float>(std::max(viewport[2], 1));
        const float h = static_cast<float>(std::max(viewport[3], 1));
        trackballRotate((2.0f * tracker.previous[0] - w) / w, (h - 2.0f * tracker.previous[1]) / h,
                        (2.0f * tracker.current[0] - w) / w, (h - 2.0f * tracker.current[1]) / h);
    }
    tracker.previous[0] = tracker.current[0];
    tracker.previous[1] = tracker.current[1];

    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -distance);
    float m[16];
    rotation.toMatrix(m);
    glMultMatrixf(m);

    if (drawAxes) {
        glDisable(GL_LIGHTING);
        const auto circle = [](float r, float g, float b, auto vertex) {
            glColor3f(r, g, b);
            glBegin(GL_LINE_LOOP);
            for (int i = 0; i < 32; ++i) {
                const double t = 2.0 * kPi * i / 32.0;
                vertex(static_cast<float>(0.7 * std::cos(t)), static_cast<float>(0.7 * std::sin(t)));
            }
            glEnd();
        };
        circle(0.5f, 1.0f, 1.0f, [](float c, float s) { glVertex3f(c, s, 0.0f); });
        circle(1.0f, 0.5f, 1.0f, [](float c, float s) { glVertex3f(s, 0.0f, c); });
        circle(1.0f, 1.0f, 0.5f, [](float c, float s) { glVertex3f(0.0f, c, s); });
        glEnable(GL_LIGHTING);
    }

    glScalef(1.0f / scale, 1.0f / scale, 1.0f / scale);
    glTranslatef(-center[0], -center[1], -center[2]);

    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double wx = std::trunc(pivotScreen[0] * width + x);
    const double wy = std::trunc(pivotScreen[1] * height + y);
    GLdouble u[3] = {0.0, 0.0, 0.0};
    if (gluUnProject(wx, wy, distanceToDepth(pivotDistance), modelView, projection, viewport, &u[0], &u[1], &u[2])
        == GL_TRUE) {
        for (int k = 0; k < 3; ++k)
            pivotOffset[k] = static_cast<float>(u[k]) - center[k];
    }
    glTranslatef(pivotOffset[0], pivotOffset[1], pivotOffset[2]);

    pushModelMatrix(true, withModelMatrix);

    if (clipOn) {
        const float* n = clipPlaneNormal;
        const float* p = clipPlanePoint;
        const GLdouble plane[4] = {n[0], n[1], n[2], -(n[0] * p[0] + n[1] * p[1] + n[2] * p[2])};
        glClipPlane(GL_CLIP_PLANE0, plane);
        glEnable(GL_CLIP_PLANE0);
    }
}

void ViewCamera::applyFarRule()
{
    farDistance = distance + (kInitialFar - distance) * (fitScale / scale);
}

void ViewCamera::resetView(bool resetClip)
{
    rotation = Quaternion{};
    pivotScreen[0] = 0.5f;
    pivotScreen[1] = 0.5f;
    pivotDistance = distance;
    applyFarRule();
    if (resetClip)
        std::copy(modelBox, modelBox + 6, clipBox);
}

void ViewCamera::setFitScale(float s)
{
    scale = s;
    fitScale = s;
}

void ViewCamera::setScale(float s)
{
    scale = s;
    applyFarRule();
}

void ViewCamera::wheelZoom(int steps)
{
    scale = scale * std::exp(-0.008f * static_cast<float>(steps));
    applyFarRule();
}

void ViewCamera::setRotation(float angle, float ax, float ay, float az)
{
    rotation = Quaternion::fromAxisAngle(angle, ax, ay, az);
}

void ViewCamera::rotateBy(float angle, float ax, float ay, float az)
{
    rotation = Quaternion::multiply(rotation, Quaternion::fromAxisAngle(angle, ax, ay, az));
}

void ViewCamera::setPinPoint(float x, float y, float z)
{
    pinPoint[0] = x;
    pinPoint[1] = y;
    pinPoint[2] = z;
}

void ViewCamera::setCenter(float x, float y, float z)
{
    center[0] = x;
    center[1] = y;
    center[2] = z;
}

void ViewCamera::getCenter(float* out) const
{
    std::copy(center, center + 3, out);
}

void ViewCamera::setPivotScreen(float depth, float fx, float fy, bool convertDepth)
{
    pivotScreen[0] = fx;
    pivotScreen[1] = fy;
    if (convertDepth)
        pivotDistance = static_cast<float>(depthToDistance(depth));
}

void ViewCamera::panBy(float fx, float fy)
{
    pivotScreen[0] += fx;
    pivotScreen[1] += fy;
}

void ViewCamera::setModelBox(const float* box)
{
    std::copy(box, box + 6, modelBox);
    std::copy(box, box + 6, clipBox);
}

bool ViewCamera::trackTo(int x, int y)
{
    if (tracker.mode == 0)
        return false;
    tracker.moveTo(x, y);
    return true;
}

void ViewCamera::endTracking()
{
    tracker = MouseTracker{};
}

void ViewCamera::endRotation()
{
    for (int k = 0; k < 3; ++k) {
        center[k] -= pivotOffset[k];
        pivotOffset[k] = 0.0f;
    }
}

double ViewCamera::distanceToDepth(double z) const
{
    const double n = nearDistance;
    const double f = farDistance;
    if (projectionKind == 0)
        return (z - n) / (f - n);
    if (projectionKind == 1)
        return f / (f - n) * (1.0 - n / z);
    return 0.0;
}

double ViewCamera::depthToDistance(double d) const
{
    const double n = nearDistance;
    const double f = farDistance;
    if (projectionKind == 0)
        return d * (f - n) + n;
    if (projectionKind == 1)
        return n / (1.0 - d * (f - n) / f);
    return 0.0;
}

void ViewCamera::rotationBetween(const float* point, const float* direction, float& angle, float* axis) const
{
    float s[3] = {point[0] - center[0], point[1] - center[1], point[2] - center[2]};
    float e[3] = {direction[0], direction[1], direction[2]};
    const float ls = length3(s);
    const float le = length3(e);
    if (ls > 0.0f)
        for (float& v : s)
            v /= ls;
    if (le > 0.0f)
        for (float& v : e)
            v /= le;
    cross(s, e, axis);
    const float la = length3(axis);
    const float ns = length3(s);
    const float ne = length3(e);
    float k = (ns > 0.0f && ne > 0.0f) ? (s[0] * e[0] + s[1] * e[1] + s[2] * e[2]) / (ns * ne) : 1.0f;
    k = std::clamp(k, -1.0f, 1.0f);
    angle = std::acos(k);
    if (la > 1e-12f) {
        for (int i = 0; i < 3; ++i)
            axis[i] /= la;
        return;
    }
    // Parallel or opposite: any axis perpendicular to s keeps the rotation a
    // unit quaternion; take the one of the smallest component of s.
    const float helper[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int smallest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(s[i]) < std::fabs(s[smallest]))
            smallest = i;
    cross(s, helper[smallest], axis);
    const float lh = length3(axis);
    if (lh > 0.0f) {
        for (int i = 0; i < 3; ++i)
            axis[i] /= lh;
    } else {
        axis[0] = 0.0f;
        axis[1] = 1.0f;
        axis[2] = 0.0f;
        angle = 0.0f;
    }
}

void ViewCamera::offsetFromCenter(const double* point, double* out) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = point[i] - center[i];
}

void ViewCamera::moveClipPlane(int steps)
{
    const float d[3] = {modelBox[3] - modelBox[0], modelBox[4] - modelBox[1], modelBox[5] - modelBox[2]};
    const float l = length3(d);
    for (int i = 0; i < 3; ++i)
        clipPlanePoint[i] += clipPlaneNormal[i] * (static_cast<float>(steps) * l / 10000.0f);
}

bool ViewCamera::pushModelMatrix(bool push, bool multiply)
{
    bool& pushed = modelMatrixPushed();
    if (push == pushed || modelMatrix.size() != 16)
        return false;
    if (push) {
        glPushMatrix();
        if (multiply)
            glMultMatrixf(modelMatrix.data());
    } else {
        glPopMatrix();
    }
    pushed = push;
    return true;
}

std::wstring ViewCamera::toStateText() const
{
    wchar_t buffer[512];
    std::swprintf(buffer, 512,
                  L"qw=%f,qx=%f,qy=%f,qz=%f,ra=%f,cx=%f,cy=%f,cz=%f,dx=%f,dy=%f,ddp=%f,px=%f,py=%f,pz=%f",
                  static_cast<double>(rotation.w), static_cast<double>(rotation.x), static_cast<double>(rotation.y),
                  static_cast<double>(rotation.z), static_cast<double>(scale), static_cast<double>(center[0]),
                  static_cast<double>(center[1]), static_cast<double>(center[2]), static_cast<double>(pivotScreen[0]),
                  static_cast<double>(pivotScreen[1]), static_cast<double>(pivotDistance),
                  static_cast<double>(pinPoint[0]), static_cast<double>(pinPoint[1]),
                  static_cast<double>(pinPoint[2]));
    return buffer;
}

bool ViewCamera::fromStateText(const std::wstring& text)
{
    float v[14];
    const int read = std::swscanf(text.c_str(),
                                  L"qw=%f,qx=%f,qy=%f,qz=%f,ra=%f,cx=%f,cy=%f,cz=%f,dx=%f,dy=%f,ddp=%f,px=%f,py=%f,pz=%f",
                                  &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11],
                                  &v[12], &v[13]);
    if (read != 14)
        return false;
    rotation = Quaternion{v[0], v[1], v[2], v[3]};
    scale = v[4];
    std::copy(v + 5, v + 8, center);
    pivotScreen[0] = v[8];
    pivotScreen[1] = v[9];
    pivotDistance = v[10];
    std::copy(v + 11, v + 14, pinPoint);
    return true;
}

void ViewCamera::projectPinPoint(int& x, int& y) const
{
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0.0;
    GLdouble wy = 0.0;
    GLdouble wz = 0.0;
    gluProject(pinPoint[0], pinPoint[1], pinPoint[2], modelView, projection, viewport, &wx, &wy, &wz);
    x = static_cast<int>(std::trunc(wx));
    y = static_cast<int>(std::trunc(viewport[3] - wy));
}

float ViewCamera::projectToSphere(float x, float y)
{
    const float s = x * x + y * y;
    if (s < 0.64f)
        return std::sqrt(1.28f - s);
    return 0.64f / std::sqrt(s);
}

Quaternion ViewCamera::trackballRotation(float x1, float y1, float x2, float y2)
{
    const float p1[3] = {x1, y1, projectToSphere(x1, y1)};
    const float p2[3] = {x2, y2, projectToSphere(x2, y2)};
    float axis[3];
    cross(p2, p1, axis);
    const float la = length3(axis);
    if (la <= 0.0f)
        return Quaternion{};
    for (float& a : axis)
        a /= la;
    const float d[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    float t = std::sqrt((d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / 1.28f);
    t = std::min(t, 1.0f);
    return Quaternion{std::cos(std::asin(t)), t * axis[0], t * axis[1], t * axis[2]};
}

void ViewCamera::trackballRotate(float x1, float y1, float x2, float y2)
{
    rotation = Quaternion::multiply(trackballRotation(x1, y1, x2, y2), rotation);
    if (++composeCount >= 128) {
        composeCount = 0;
        rotation.normalize();
    }
}
