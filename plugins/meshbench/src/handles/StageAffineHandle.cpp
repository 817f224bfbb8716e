#include "handles/StageAffineHandle.h"

#include "frame/StageBaseCommand1.h"

#include <basekit/DisplayMutex.h>
#include <glyphport/Glyphport.h>
#include <glyphport/StageEventMove.h>
#include <numerix/EAngleMeasure.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/PointT.h>
#include <trivanapi/TvDisplayShellI.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTinyLength = 2.220446049250313e-16; // 2^-52
constexpr std::uint32_t kAnchored = 16;

std::vector<stagefw::display::Shape>& listNamed(const std::string& name)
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

// Unit vector, or the vector itself when it is too short to normalise.
Point3 unitOrSelf(const Point3& v)
{
    const double l = v.length();
    return l < kTinyLength ? v : v / l;
}

double dot3(const double* a, const Point3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void anchorShapes(std::vector<stagefw::display::Shape>& list, const Numerix::Matrix4& frame)
{
    for (auto& shape : list) {
        shape.addOption(kAnchored);
        shape.setHandleOrigin(static_cast<float>(frame(0, 3)), static_cast<float>(frame(1, 3)),
                              static_cast<float>(frame(2, 3)));
    }
}

// R(axis, angle) x frame, with the frame's translation kept.
Numerix::Matrix4 rotated(const Numerix::Matrix4& frame, const double axis[3], double angle)
{
    Numerix::Matrix4 rotation;
    if (Numerix::MathematicalOperator::getTransformMatrixFromAxisAndAngle(axis, angle, Numerix::eRadian, rotation) !=
        0)
        return frame;
    Numerix::Matrix4 out = rotation * frame;
    for (int r = 0; r < 3; ++r)
        out(r, 3) = frame(r, 3);
    return out;
}

} // namespace

const char* const StageAffineHandle::partListNames[9] = {
    "afnhdl_move_x_handle",   "afnhdl_move_y_handle",   "afnhdl_move_z_handle",
    "afnhdl_rotate_x_handle", "afnhdl_rotate_y_handle", "afnhdl_rotate_z_handle",
    "afnhdl_scale_x_handle",  "afnhdl_scale_y_handle",  "afnhdl_scale_z_handle"};
const char* const StageAffineHandle::supportListName = "afnhdl_support_shape";
const char* const StageAffineHandle::ghostListName = "move_shape";

StageAffineHandle::StageAffineHandle(StageBaseCommand1* ownerCommand) : owner(ownerCommand)
{
    shell.reset(TrivanApi::TvDisplayShellI::createDisplayShell());
    if (!shell)
        throw std::bad_alloc();
    for (int p = 0; p < 9; ++p)
        events[static_cast<std::size_t>(p)].emplace(wideName(partListNames[p]));
    if (owner) {
        for (const char* name : partListNames)
            owner->addShapeListName(name);
        owner->addShapeListName(supportListName);
        owner->addShapeListName(ghostListName);
    }
}

StageAffineHandle::~StageAffineHandle()
{
    clearLists();
    for (auto& event : events)
        event.reset();
}

void StageAffineHandle::clearLists()
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    for (const char* name : partListNames)
        listNamed(name).clear();
    listNamed(supportListName).clear();
}

void StageAffineHandle::axisOf(const Numerix::Matrix4& frame, int k, double axis[3]) const
{
    for (int r = 0; r < 3; ++r)
        axis[r] = frame(r, k);
}

void StageAffineHandle::setOrigin(double x, double y, double z)
{
    transform(0, 3) = x;
    transform(1, 3) = y;
    transform(2, 3) = z;
    if (shown)
        draw();
}

bool StageAffineHandle::activate()
{
    for (int p = 0; p < 9; ++p) {
        auto& event = events[static_cast<std::size_t>(p)];
        if (pickable[static_cast<std::size_t>(p)] && !event) {
            try {
                event.emplace(wideName(partListNames[p]));
            } catch (const std::bad_alloc&) {
                return false;
            }
        } else if (!pickable[static_cast<std::size_t>(p)] && event) {
            event.reset();
        }
    }
    if (shown)
        draw();
    return true;
}

void StageAffineHandle::buildPart(AffinePart part, const Numerix::Matrix4& frame)
{
    const int k = part % 3;
    double axis[3];
    axisOf(frame, k, axis);
    const Point3 a(axis[0], axis[1], axis[2]);
    const Point3 origin(0, 0, 0);
    if (part < 3) {
        TrivanApi::ArrowParameters arrow;
        arrow.headLength = arrowShape.headLength;
        arrow.headRadius = arrowShape.headRadius;
        arrow.shaftRadius = arrowShape.shaftRadius;
        arrow.segments = arrowShape.segments;
        const TrivanApi::TvColorS color{moveColors[k][0], moveColors[k][1], moveColors[k][2]};
        shell->addArrow(origin, a * arrowLength, color, &arrow);
    } else if (part < 6) {
        TrivanApi::TorusParameters ring;
        ring.majorRadius = ringShape.ringRadius;
        ring.minorRadius = ringShape.tubeRadius;
        ring.majorSegments = ringShape.ringSegments;
        ring.minorSegments = ringShape.tubeSegments;
        const TrivanApi::TvColorS color{rotateColors[k][0], rotateColors[k][1], rotateColors[k][2]};
        shell->addTorus(origin, a, color, &ring);
    } else {
        const double head = arrowShape.headLength;
        const double shaft = arrowLength - head;
        if (shaft <= 0)
            return;
        const TrivanApi::TvColorS color{moveColors[k][0], moveColors[k][1], moveColors[k][2]};
        TrivanApi::CylinderParameters cylinder;
        cylinder.radius = arrowShape.shaftRadius;
        cylinder.segments = arrowShape.segments;
        shell->addTube(origin, a * shaft, color, &cylinder);
        double axes[3][3];
        for (int j = 0; j < 3; ++j)
            axisOf(frame, j, axes[j]);
        const Point3 u(axes[0][0], axes[0][1], axes[0][2]);
        const Point3 v(axes[1][0], axes[1][1], axes[1][2]);
        const Point3 w(axes[2][0], axes[2][1], axes[2][2]);
        shell->addBox(a * shaft - (u + v + w) * (head / 2), u, v, w, color, head, head, head);
    }
}

void StageAffineHandle::drawLabels(const std::string& listName)
{
    static const char* const letters[3] = {"X", "Y", "Z"};
    auto& list = listNamed(listName);
    for (int k = 0; k < 3; ++k) {
        if (!labels[static_cast<std::size_t>(k)])
            continue;
        const double start[3] = {0, 0, 0};
        double end[3] = {0, 0, 0};
        end[k] = 1.5 * arrowLength;
        const stagefw::display::Color lineColor(static_cast<int>(moveColors[k][0] * 255),
                                                static_cast<int>(moveColors[k][1] * 255),
                                                static_cast<int>(moveColors[k][2] * 255), 255);
        owner->drawLine(start, end, lineColor, list);
        owner->drawColoredText(end, letters[k], 0, 7, stagefw::display::Color(labelColor), list);
    }
}

void StageAffineHandle::draw()
{
    clearLists();
    if (!shown || !owner)
        return;
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    for (int k = 0; k < 3; ++k) {
        std::vector<AffinePart> parts;
        if (mode == 0) {
            if (drawn[static_cast<std::size_t>(k)])
                parts.push_back(k);
            if (drawn[static_cast<std::size_t>(k + 3)])
                parts.push_back(k + 3);
        } else if (drawn[static_cast<std::size_t>(k + 6)]) {
            parts.push_back(k + 6);
        }
        for (AffinePart part : parts) {
            shell->clear();
            buildPart(part, transform);
            owner->drawColorMesh(*shell, listNamed(partListNames[part]), 3);
        }
    }
    drawLabels(supportListName);
    for (const char* name : partListNames)
        anchorShapes(listNamed(name), transform);
}

void StageAffineHandle::moveStart()
{
    activePart = kAffineNone;
    clearLists();
    float best = std::numeric_limits<float>::max();
    for (int p = 0; p < 9; ++p) {
        auto& event = events[static_cast<std::size_t>(p)];
        if (!event || event->getGrabbedHits().empty())
            continue;
        const float depth = event->getGrabDepth();
        if (depth < best) {
            best = depth;
            activePart = p;
        }
    }
    previewDrag(0, 0.0);
}

double StageAffineHandle::dragAngle(const stagefw::display::StageEventMove& event, const double origin[3],
                                    const double axis[3], bool useEndPoint) const
{
    const Point3 g = fromArray(event.getGrabPoint());
    const Point3 c = fromArray(event.getViewCenterPoint());
    const Point3 q = fromArray(useEndPoint ? event.getEndPoint() : event.getCurrentPoint());
    const Point3 d1 = unitOrSelf(g - c);
    const Point3 d2 = unitOrSelf(q - c);
    const Point3 o(origin[0], origin[1], origin[2]);
    const Point3 n(axis[0], axis[1], axis[2]);
    Point3 p1;
    Point3 p2;
    if (Numerix::MathematicalOperator::getProjectPoint(o, n, g, d1, p1) != 0 ||
        Numerix::MathematicalOperator::getProjectPoint(o, n, q, d2, p2) != 0)
        return 0.0;
    const Point3 a1 = unitOrSelf(p1 - o);
    const Point3 a2 = unitOrSelf(p2 - o);
    double angle = 0.0;
    if (Numerix::MathematicalOperator::getAngleOfTwoVectors(axis, a1.data(), a2.data(), angle, Numerix::eRadian,
                                                            true) != 0)
        return 0.0;
    return angle * rotateFactor;
}

void StageAffineHandle::moveMotion(bool pending, AffinePart& part, double& value)
{
    if (pending)
        return;
    double result = 0.0;
    if (activePart != kAffineNone && events[static_cast<std::size_t>(activePart)]) {
        const auto& event = *events[static_cast<std::size_t>(activePart)];
        const Point3 g = fromArray(event.getGrabPoint());
        const Point3 p = fromArray(event.getCurrentPoint());
        double axis[3];
        axisOf(transform, activePart % 3, axis);
        if (activePart < 3) {
            result = dot3(axis, p - g) * moveFactor;
        } else if (activePart < 6) {
            const double origin[3] = {transform(0, 3), transform(1, 3), transform(2, 3)};
            result = dragAngle(event, origin, axis, false);
        } else {
            result = std::max(1e-5, dot3(axis, p - g) / arrowLength * scaleFactor + 1.0);
        }
        previewDrag(activePart, result);
    }
    part = activePart;
    value = result;
}

void StageAffineHandle::previewDrag(AffinePart part, double value)
{
    previewTransform = transform;
    double axis[3];
    axisOf(transform, part % 3, axis);
    if (part < 3) {
        for (int r = 0; r < 3; ++r)
            previewTransform(r, 3) += value * axis[r];
    } else if (part < 6) {
        previewTransform = rotated(transform, axis, value);
    }
    if (!owner)
        return;
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    auto& ghost = listNamed(ghostListName);
    ghost.clear();
    shell->clear();
    for (int k = 0; k < 3; ++k) {
        if (mode == 0) {
            if (drawn[static_cast<std::size_t>(k)])
                buildPart(k, previewTransform);
            if (drawn[static_cast<std::size_t>(k + 3)])
                buildPart(k + 3, previewTransform);
        } else if (drawn[static_cast<std::size_t>(k + 6)]) {
            buildPart(k + 6, transform);
        }
    }
    owner->drawColorMesh(*shell, ghost, 3);
    drawLabels(ghostListName);
    anchorShapes(ghost, previewTransform);
}

void StageAffineHandle::moveEnd(bool, AffinePart& part, double& value)
{
    {
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        listNamed(ghostListName).clear();
    }
    double result = 0.0;
    if (activePart != kAffineNone && events[static_cast<std::size_t>(activePart)]) {
        const auto& event = *events[static_cast<std::size_t>(activePart)];
        const Point3 g = fromArray(event.getGrabPoint());
        const Point3 e = fromArray(event.getEndPoint());
        double axis[3];
        axisOf(transform, activePart % 3, axis);
        if (activePart < 3) {
            result = dot3(axis, e - g) * moveFactor;
            for (int r = 0; r < 3; ++r)
                transform(r, 3) += result * axis[r];
        } else if (activePart < 6) {
            const double origin[3] = {transform(0, 3), transform(1, 3), transform(2, 3)};
            result = dragAngle(event, origin, axis, true);
            transform = rotated(transform, axis, result);
        } else {
            result = std::max(1e-5, dot3(axis, e - g) / arrowLength * scaleFactor + 1.0);
        }
    }
    draw();
    for (auto& event : events)
        if (event)
            event->reset();
    part = activePart;
    value = result;
}
