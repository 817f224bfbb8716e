#include <trivanapi/TvSystemOperator.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace TrivanApi {

namespace {

constexpr int kSampleFrom = 10000;
constexpr std::int32_t kVertexColour = 10001;
constexpr std::int32_t kMaterial = 10002;

// Mean first-to-second-vertex edge length over a sample of faces.
TvApiReturn sampledEdgeLength(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faces,
                              double& length)
{
    const std::size_t step = faces.size() / kSampleFrom;
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < faces.size(); i += step) {
        Facetta::PolygonFaceS face;
        if (mesh.getPolygonFace(faces[i], face) != 0)
            return -50;
        Facetta::PolyHedronI::Point3 a;
        Facetta::PolyHedronI::Point3 b;
        if (mesh.getCoordinatesOfPoint(face[0], a) != 0 || mesh.getCoordinatesOfPoint(face[1], b) != 0)
            return -50;
        sum += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
        ++count;
    }
    length = count > 0 ? sum / static_cast<double>(count) : 0.0;
    return 0;
}

} // namespace

TvApiReturn TvSystemOperator::estimateGravityPoint(const Facetta::PolyHedronI& mesh, Numerix::PointT<double, 3>& point)
{
    point = Numerix::PointT<double, 3>(0.0, 0.0, 0.0);
    const Facetta::PointCloudI* cloud = mesh.getPointCloudI();
    if (cloud == nullptr)
        return -50;
    const int n = cloud->getNumberOfEffectivePoints();
    if (n < kSampleFrom) {
        Facetta::PolyHedronI::Point3 gravity;
        if (mesh.getGravityPoint(gravity) != 0)
            return -50;
        point = gravity;
        return 0;
    }
    std::vector<std::int32_t> ids;
    if (cloud->getAllIdOfPoint(ids) != 0)
        return -50;
    const std::size_t step = static_cast<std::size_t>(n) / kSampleFrom;
    double sum[3] = {0.0, 0.0, 0.0};
    std::size_t count = 0;
    for (std::size_t i = 0; i < ids.size(); i += step) {
        double p[3];
        if (cloud->getCoordinatesOfPoint(ids[i], p, true) != 0)
            return -50;
        for (int k = 0; k < 3; ++k)
            sum[k] += p[k];
        ++count;
    }
    if (count > 0)
        point = Numerix::PointT<double, 3>(sum[0] / count, sum[1] / count, sum[2] / count);
    return 0;
}

TvApiReturn TvSystemOperator::estimateMeanEdgeLength(const Facetta::PolyHedronI& mesh, double& length)
{
    length = 0.0;
    const int n = mesh.getNumberOfFaces();
    if (n < kSampleFrom) {
        int count = 0;
        double mean = 0.0;
        double maximum = 0.0;
        double minimum = 0.0;
        if (mesh.getLengthOfEdges(count, mean, maximum, minimum) != 0)
            return -50;
        length = mean;
        return 0;
    }
    std::vector<std::int32_t> faces;
    if (mesh.getAllIdOfFace(faces) != 0)
        return -50;
    return sampledEdgeLength(mesh, faces, length);
}

TvApiReturn TvSystemOperator::estimateMeanEdgeLength(const Facetta::SubPolyS& subPoly, double& length)
{
    length = 0.0;
    if (subPoly.mMasterSP == nullptr)
        return -94;
    const Facetta::PolyHedronI& mesh = *subPoly.mMasterSP;
    if (subPoly.mFaceIds.size() >= static_cast<std::size_t>(kSampleFrom))
        return sampledEdgeLength(mesh, subPoly.mFaceIds, length);
    std::set<Facetta::PolyEdgeS> edges;
    if (Facetta::PolyHedronOperator::getEdges(subPoly, edges) != 0)
        return -50;
    double sum = 0.0;
    for (const Facetta::PolyEdgeS& edge : edges) {
        Facetta::PolyHedronI::Point3 a;
        Facetta::PolyHedronI::Point3 b;
        if (mesh.getCoordinatesOfPoint(edge[0], a) != 0 || mesh.getCoordinatesOfPoint(edge[1], b) != 0)
            return -50;
        sum += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }
    // No edges: no mean length (0 rather than 0 / 0).
    length = edges.empty() ? 0.0 : sum / static_cast<double>(edges.size());
    return 0;
}

TvApiReturn TvSystemOperator::estimateModelBox(const Facetta::PolyHedronI& mesh, Numerix::AABBT<double, 3>& box)
{
    box.reset();
    const Facetta::PointCloudI* cloud = mesh.getPointCloudI();
    if (cloud == nullptr)
        return -50;
    const int n = cloud->getNumberOfEffectivePoints();
    if (n < kSampleFrom)
        return Facetta::PolyHedronOperator::getBoundaryBox(mesh, box) != 0 ? -50 : 0;
    std::vector<std::int32_t> ids;
    if (cloud->getAllIdOfPoint(ids) != 0)
        return -50;
    const std::size_t step = static_cast<std::size_t>(n) / kSampleFrom;
    for (std::size_t i = 0; i < ids.size(); i += step) {
        double p[3];
        if (cloud->getCoordinatesOfPoint(ids[i], p, true) != 0)
            return -50;
        for (int k = 0; k < 3; ++k) {
            if (p[k] > box.getMax()[k])
                box.getMax()[k] = p[k];
            if (p[k] < box.getMin()[k])
                box.getMin()[k] = p[k];
        }
    }
    return 0;
}

TvApiReturn TvSystemOperator::getModelTolerance(Numerix::AABBT<double, 3>& box, double& tolerance)
{
    return Facetta::PolyHedronOperator::getModelTolerance(box, tolerance) != 0 ? -1 : 0;
}

double TvSystemOperator::getModelTolerance(const Facetta::PolyHedronI& mesh)
{
    return Facetta::PolyHedronOperator::getModelTolerance(mesh);
}

TvApiReturn TvSystemOperator::getModelTolerance(double modelSize, double& tolerance)
{
    return Facetta::PolyHedronOperator::getModelTolerance(modelSize, tolerance) != 0 ? -1 : 0;
}

TvApiReturn TvSystemOperator::getSignificantFigure(double value, int figures, bool snap, double& result)
{
    if (value == 0.0) {
        result = 0.0;
        return 0;
    }
    if (!std::isfinite(value)) {
        result = value;
        return 0;
    }
    double upper = 10.0;
    double lower = 1.0;
    if (figures > 1) {
        upper = std::pow(10.0, figures);
        lower = upper / 10.0;
    }
    double a = std::fabs(value);
    int exponent = 0;
    if (a > upper) {
        do {
            a /= 10.0;
            ++exponent;
        } while (a >= upper);
    } else {
        while (a < lower) {
            a *= 10.0;
            --exponent;
        }
    }
    std::int32_t m = static_cast<std::int32_t>(a + 0.5);
    if (snap) {
        const std::int32_t d = m % 10;
        if (d <= 3)
            m -= d;
        else if (d <= 6)
            m = m - d + 5;
        else
            m = m - d + 10;
    }
    result = std::pow(10.0, exponent) * static_cast<double>(m);
    if (value < 0.0)
        result = -result;
    return 0;
}

bool TvSystemOperator::hasColor(const Facetta::PointCloudI& cloud)
{
    return cloud.isEnabledAttribute(kVertexColour);
}

bool TvSystemOperator::hasVertexColor(const Facetta::PolyHedronI& mesh)
{
    const Facetta::PointCloudI* cloud = mesh.getPointCloudI();
    return cloud != nullptr && hasColor(*cloud);
}

bool TvSystemOperator::hasMarerial(const Facetta::PolyHedronI& mesh)
{
    return mesh.isEnabledAttribute(kMaterial);
}

} // namespace TrivanApi
