#include "handles/StageAxisHandle.h"

#include "frame/StageBaseCommand1.h"

#include <basekit/DisplayMutex.h>
#include <glyphport/Glyphport.h>
#include <numerix/EAngleMeasure.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/PointT.h>
#include <trivanapi/TvDisplayShellI.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTinyLength = 2.220446049250313e-16; // 2^-52
constexpr std::uint32_t kAnchored = 16;
constexpr int kArrow = 0;
constexpr int kURing = 1;
constexpr int kVRing = 2;
constexpr int kDisk = 3;

std::vector<stagefw::display::Shape>& listNamed(const char* name)
{
    return stagefw::display::getTemporaryShapeList(name, 0, 0);
}

std::wstring wideName(const char* name)
{
    return std::wstring(name, name + std::char_traits<char>::length(name));
}

Point3 fromArray(const std::array<float, 3>& p)
{
    return Point3(p[0], p[1], p[2]);
}

Point3 unitOrSelf(const Point3& v)
{
    const double l = v.length();
    return l < kTinyLength ? v : v / l;
}

Point3 column(const Numerix::Matrix4& m, int k)
{
    return Point3(m(0, k), m(1, k), m(2, k));
}

TrivanApi::TvColorS shellColor(const stagefw::display::Color& c)
{
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
}

Numerix::Matrix4 rotationAbout(const Point3& axis, double angle)
{
    Numerix::Matrix4 rotation;
    Numerix::MathematicalOperator::getTransformMatrixFromAxisAndAngle(axis, angle, Numerix::eRadian, rotation);
    return rotation;
}

} // namespace

const char* const StageAxisHandle::listNames[4] = {"AxisHandle_Arrow", "AxisHandle_U_Turus", "AxisHandle_V_Turus",
                                                   "AxisHandle_Disk"};

StageAxisHandle::StageAxisHandle(StageBaseCommand1* ownerCommand) : owner(ownerCommand)
{
    for (int p = 0; p < 4; ++p)
        events[static_cast<std::size_t>(p)].emplace(wideName(listNames[p]));
    if (owner)
        for (const char* name : listNames)
            owner->addShapeListName(name);
}

StageAxisHandle::~StageAxisHandle()
{
    clearLists();
    for (auto& event : events)
        event.reset();
}

void StageAxisHandle::clearLists()
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    for (const char* name : listNames)
        listNamed(name).clear();
    for (auto& lists : saved)
        lists.clear();
}

bool StageAxisHandle::setAxis(const double origin[3], const double direction[3])
{
    Point3 d(direction[0], direction[1], direction[2]);
    const double length = d.length();
    if (length < kTinyLength)
        return false;
    d = d / length;
    const Point3 z(0, 0, 1);
    Point3 axis = z.cross(d);
    Numerix::Matrix4 rotation;
    if (axis.length() >= kTinyLength)
        rotation = rotationAbout(axis / axis.length(), std::atan2(axis.length(), d[2]));
    else if (d[2] < 0)
        rotation = rotationAbout(Point3(1, 0, 0), std::acos(-1.0));
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k)
            transform(r, k) = rotation(r, k);
        transform(r, 3) = origin[r];
    }
    if (shown)
        draw();
    return true;
}

void StageAxisHandle::setOrigin(double x, double y, double z)
{
    transform(0, 3) = x;
    transform(1, 3) = y;
    transform(2, 3) = z;
    if (shown)
        draw();
}

void StageAxisHandle::setShown(bool value)
{
    if (value == shown)
        return;
    shown = value;
    draw();
}

bool StageAxisHandle::activate()
{
    const bool wanted[4] = {pickArrow, pickRings, pickRings, pickDisk};
    for (int p = 0; p < 4; ++p) {
        auto& event = events[static_cast<std::size_t>(p)];
        if (wanted[p] && !event) {
            try {
                event.emplace(wideName(listNames[p]));
            } catch (const std::bad_alloc&) {
                return false;
            }
        } else if (!wanted[p] && event) {
            if (activeEvent == &*event)
                activeEvent = nullptr;
            event.reset();
        }
    }
    if (shown)
        draw();
    return true;
}

void StageAxisHandle::draw()
{
    clearLists();
    if (!shown || !owner)
        return;
    std::unique_ptr<TrivanApi::TvDisplayShellI> shell(TrivanApi::TvDisplayShellI::createDisplayShell());
    if (!shell)
        return;
    const Point3 x = column(transform, 0);
    const Point3 y = column(transform, 1);
    const Point3 z = column(transform, 2);
    const double t = drawRings ? size * 1.2 : size;
    const Point3 origin(0, 0, 0);
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    auto emit = [&](int part) {
        owner->drawColorMesh(*shell, listNamed(listNames[part]), 3);
        shell->clear();
    };
    if (drawArrow) {
        TrivanApi::ArrowParameters arrow{arrowShape.headLength, arrowShape.headRadius, arrowShape.shaftRadius,
                                         arrowShape.segments};
        shell->addArrow(z * (size * arrowStart), z * t, shellColor(arrowColor), &arrow);
        emit(kArrow);
    }
    if (drawRings) {
        TrivanApi::TorusParameters ring;
        ring.majorRadius = ringShape.ringRadius;
        ring.minorRadius = ringShape.tubeRadius;
        ring.majorSegments = ringShape.ringSegments;
        ring.minorSegments = ringShape.tubeSegments;
        shell->addTorus(origin, x, shellColor(uRingColor), &ring);
        emit(kURing);
        shell->addTorus(origin, y, shellColor(vRingColor), &ring);
        emit(kVRing);
    }
    if (drawDisk) {
        // The disk spans the handle's XY plane with the drawn size.
        TrivanApi::DiscParameters disc;
        disc.radius = t;
        disc.segments = diskSegments;
        shell->addDisc(origin, z, shellColor(diskColor), &disc);
        emit(kDisk);
    }
    for (int p = 0; p < 4; ++p) {
        auto& shapes = listNamed(listNames[p]);
        for (auto& shape : shapes) {
            shape.addOption(kAnchored);
            shape.setHandleOrigin(static_cast<float>(transform(0, 3)), static_cast<float>(transform(1, 3)),
                                  static_cast<float>(transform(2, 3)));
            saved[static_cast<std::size_t>(p)].push_back(shape.getTriangleArray());
        }
    }
}

void StageAxisHandle::moveStart()
{
    activeEvent = nullptr;
    activePart = kAxisPartNone;
    auto grabbed = [&](int p) {
        auto& event = events[static_cast<std::size_t>(p)];
        return event && !event->getGrabbedHits().empty() &&
               event->getGrabDepth() < std::numeric_limits<float>::max();
    };
    for (int p : {kArrow, kURing, kVRing})
        if (grabbed(p))
            activePart = p;
    if (grabbed(kDisk))
        activePart = kDisk;
    if (activePart != kAxisPartNone)
        activeEvent = &*events[static_cast<std::size_t>(activePart)];
}

double StageAxisHandle::dragAngle(const double origin[3], const double axis[3], const float q[3]) const
{
    const Point3 g = fromArray(activeEvent->getGrabPoint());
    const Point3 c = fromArray(activeEvent->getViewCenterPoint());
    const Point3 qq(q[0], q[1], q[2]);
    const Point3 o(origin[0], origin[1], origin[2]);
    const Point3 n(axis[0], axis[1], axis[2]);
    Point3 p1;
    Point3 p2;
    if (Numerix::MathematicalOperator::getProjectPoint(o, n, g, unitOrSelf(g - c), p1) != 0 ||
        Numerix::MathematicalOperator::getProjectPoint(o, n, qq, unitOrSelf(qq - c), p2) != 0)
        return 0.0;
    const Point3 a1 = unitOrSelf(p1 - o);
    const Point3 a2 = unitOrSelf(p2 - o);
    double angle = 0.0;
    if (Numerix::MathematicalOperator::getAngleOfTwoVectors(axis, a1.data(), a2.data(), angle, Numerix::eRadian,
                                                            true) != 0)
        return 0.0;
    return angle;
}

void StageAxisHandle::setAnchors(const std::vector<int>& lists, const Numerix::Matrix4& frame)
{
    for (int p : lists)
        for (auto& shape : listNamed(listNames[p]))
            shape.setHandleOrigin(static_cast<float>(frame(0, 3)), static_cast<float>(frame(1, 3)),
                                  static_cast<float>(frame(2, 3)));
}

void StageAxisHandle::rotateShapes(const std::vector<int>& lists, const Numerix::Matrix4& rotation)
{
    auto turn = [&](float& x, float& y, float& z) {
        const double v[3] = {x, y, z};
        double out[3];
        for (int r = 0; r < 3; ++r)
            out[r] = rotation(r, 0) * v[0] + rotation(r, 1) * v[1] + rotation(r, 2) * v[2];
        x = static_cast<float>(out[0]);
        y = static_cast<float>(out[1]);
        z = static_cast<float>(out[2]);
    };
    for (int p : lists) {
        auto& shapes = listNamed(listNames[p]);
        const auto& originals = saved[static_cast<std::size_t>(p)];
        for (std::size_t s = 0; s < shapes.size() && s < originals.size(); ++s) {
            auto& records = shapes[s].getTriangleArray();
            records = originals[s];
            for (auto& r : records) {
                turn(r.x, r.y, r.z);
                turn(r.nx, r.ny, r.nz);
            }
        }
    }
}

void StageAxisHandle::moveMotion(const float p[3], Numerix::Matrix4& target)
{
    if (activePart == kAxisPartNone || !activeEvent)
        return;
    const Point3 g = fromArray(activeEvent->getGrabPoint());
    const Point3 delta = Point3(p[0], p[1], p[2]) - g;
    const Point3 x = column(transform, 0);
    const Point3 y = column(transform, 1);
    const Point3 z = column(transform, 2);
    const double origin[3] = {transform(0, 3), transform(1, 3), transform(2, 3)};
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    if (activePart == kArrow) {
        const double t = delta.dot(z) * dragFactor;
        for (int r = 0; r < 3; ++r)
            target(r, 3) += z[r] * t;
        setAnchors({kArrow, kURing, kVRing, kDisk}, target);
    } else if (activePart == kURing || activePart == kVRing) {
        const Point3 axis = activePart == kURing ? x : y;
        const double angle = dragAngle(origin, axis.data(), p) * dragFactor;
        const Numerix::Matrix4 rotation = rotationAbout(axis, angle);
        target = rotation * target;
        for (int r = 0; r < 3; ++r)
            target(r, 3) = origin[r];
        if (activePart == kURing)
            rotateShapes({kArrow, kVRing, kDisk}, rotation);
        else
            rotateShapes({kArrow, kURing, kDisk}, rotation);
    } else if (activePart == kDisk) {
        const double along[2] = {dragFactor * delta.dot(y), dragFactor * delta.dot(x)};
        for (int r = 0; r < 3; ++r)
            target(r, 3) += y[r] * along[0] + x[r] * along[1];
        setAnchors({kArrow, kURing, kVRing, kDisk}, target);
    }
}

void StageAxisHandle::moveEnd()
{
    if (activePart == kAxisPartNone || !activeEvent)
        return;
    const auto& grab = activeEvent->getGrabPoint();
    const auto& end = activeEvent->getEndPoint();
    if (grab == end)
        activePart = kAxisPartNone;
    const float point[3] = {end[0], end[1], end[2]};
    moveMotion(point, transform);
    activePart = kAxisPartNone;
}
