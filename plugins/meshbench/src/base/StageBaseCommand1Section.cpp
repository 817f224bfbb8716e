// Picked segments projected onto the model, section lines through a picked
// line, and hue tables for numbered items.

#include "frame/StageBaseCommand1.h"

#include "history/ModelHistory.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineI.h>
#include <numerix/PointT.h>
#include <trivanapi/PolySectionLineI.h>
#include <trivanapi/TvPolyLineSelectI.h>
#include <trivanapi/TvSystemOperator.h>

#include <cmath>
#include <limits>

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTinyLength = 2.220446049250313e-16; // 2^-52

Point3 point(const float* p)
{
    return Point3(p[0], p[1], p[2]);
}

std::vector<float> floats(const std::vector<Point3>& points)
{
    std::vector<float> out;
    out.reserve(points.size() * 3);
    for (const Point3& p : points)
        for (int i = 0; i < 3; ++i)
            out.push_back(static_cast<float>(p[i]));
    return out;
}

enum class HueSet { NoRedsNoGreens, All, NoReds };

std::vector<float> hueTable(HueSet set, int count, int offset)
{
    if (count <= 0 || offset < 0)
        return {};
    std::vector<float> candidates;
    for (int i = 0; i < 765; ++i) {
        const float h = static_cast<float>(i) * 360.0f / 765.0f;
        const bool noReds = h >= 30.0f && h <= 330.0f;
        const bool green = h > 90.0f && h < 150.0f;
        if (set == HueSet::All || (set == HueSet::NoReds && noReds) ||
            (set == HueSet::NoRedsNoGreens && noReds && !green))
            candidates.push_back(h);
    }
    const long long n = static_cast<long long>(candidates.size());
    std::vector<float> table(static_cast<std::size_t>(count));
    for (long long k = 0; k < count; ++k) {
        const long long index = n < count ? k % n : (offset + k * n / count) % n;
        table[static_cast<std::size_t>(k)] = candidates[static_cast<std::size_t>(index)];
    }
    return table;
}

} // namespace

bool StageBaseCommand1::projectPickedSegments(const float p1[3], const float p2[3], const float p3[3],
                                              const float eye[3], const float lookPoint[3], FloatPolylines& first,
                                              FloatPolylines& second)
{
    if (!meshbench::currentModel() || !polyLineSelectTool)
        return false;
    Point3 direction = point(lookPoint) - point(eye);
    const double length = direction.length();
    if (length < kTinyLength)
        return false;
    direction = direction / length;
    auto project = [&](const float* a, const float* b, FloatPolylines& out) {
        std::vector<std::vector<Point3>> lines;
        if (polyLineSelectTool->setLine(point(a), point(b), point(eye), direction) != 0 ||
            polyLineSelectTool->select(lines) != 0 || lines.empty())
            return false;
        out.push_back(floats(lines.front()));
        return true;
    };
    if (!project(p1, p2, first))
        return false;
    return project(p2, p3, second);
}

bool StageBaseCommand1::computeSectionLine(const float p1[3], const float p2[3], const float reference[3],
                                           const float eye[3], const float /*unused*/[3], FloatPolylines& out)
{
    Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
    Facetta::PolyHedronI* mesh = model ? model->GetPolyHedron() : nullptr;
    if (!mesh)
        return false;
    Point3 normal = (point(p2) - point(p1)).cross(point(p1) - point(eye));
    const double length = normal.length();
    if (length < kTinyLength)
        return false;
    normal = normal / length;
    auto tool = TrivanApi::createPolySectionLine(TrivanApi::TvSystemOperator::getModelTolerance(*mesh));
    if (!tool)
        return false;
    tool->setPolyHedron(mesh, true);
    tool->setSectionMode(0);
    tool->addPlane(point(p1), normal);
    std::vector<Facetta::PolyLineI*> lines;
    const int status = tool->computeSectionLines(lines);
    std::vector<std::vector<Point3>> sections;
    for (Facetta::PolyLineI* line : lines) {
        sections.emplace_back();
        line->getPoints(sections.back(), false, false);
        delete line;
    }
    if (status != 0 || sections.empty())
        return false;
    const float ref[3] = {reference[0], reference[1], reference[2]};
    float best = std::numeric_limits<float>::max();
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < sections.size(); ++i)
        for (const Point3& p : sections[i]) {
            float d = 0.0f;
            for (int c = 0; c < 3; ++c) {
                const float delta = static_cast<float>(p[c]) - ref[c];
                d += delta * delta;
            }
            if (d < best) {
                best = d;
                chosen = i;
            }
        }
    out.push_back(floats(sections[chosen]));
    return true;
}

std::vector<float> StageBaseCommand1::makeColorTableA(int count, int offset)
{
    return hueTable(HueSet::NoRedsNoGreens, count, offset);
}

std::vector<float> StageBaseCommand1::makeColorTableB(int count, int offset)
{
    return hueTable(HueSet::All, count, offset);
}

std::vector<float> StageBaseCommand1::makeColorTableC(int count, int offset)
{
    return hueTable(HueSet::NoReds, count, offset);
}
