#include <facetta/NormalTensor.h>

#include <facetta/PolyHedronI.h>

#include <Eigen/Dense>

#include <cmath>
#include <limits>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;
constexpr double kEps = std::numeric_limits<double>::epsilon();

} // namespace

NormalTensor::NormalTensor() = default;

NormalTensor::NormalTensor(const PolyHedronI* mesh_, long vertex_, double coefSaliency_, bool decompose)
    : mesh(mesh_), vertex(static_cast<std::int32_t>(vertex_)), type(Invalid), coefSaliency(coefSaliency_),
      eigenValues(3, 0.0), eigenVectors(3, Point3(0, 0, 0)) {
    if (!mesh) return;
    std::vector<std::int32_t> faces;
    if (mesh->getAdjacentFacesOfVertex(vertex, faces) != 0 || faces.empty()) return;
    double weight = 0.0;
    for (std::int32_t f : faces) {
        int count = 0;
        std::int32_t ids[4];
        if (mesh->getVerticesOfFace(f, count, ids, true) != 0 || count < 3) continue;
        Point3 p[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) ok = ok && mesh->getCoordinatesOfPoint(ids[k], p[k]) == 0;
        if (!ok) continue;
        const Point3 c = (p[1] - p[0]).cross(p[2] - p[0]);
        const double g = c.length();
        if (g <= kEps) continue;
        const Point3 n = c / g;
        // g n n^T: each face counts with twice its area.
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s) tensor[r][s] += g * n[r] * n[s];
        weight += g;
    }
    if (weight < kEps) {
        for (auto& row : tensor)
            for (double& x : row) x = 0.0;
        return;
    }
    for (auto& row : tensor)
        for (double& x : row) x /= weight;
    type = Surface;
    if (decompose) update();
}

NormalTensor::NormalTensor(const NormalTensor& other) = default;
NormalTensor& NormalTensor::operator=(const NormalTensor& other) = default;
NormalTensor::~NormalTensor() = default;

void NormalTensor::update() {
    if (type == Invalid) return;
    Eigen::Matrix3d m;
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) m(r, s) = tensor[r][s];
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(m, Eigen::ComputeEigenvectors);
    // Eigen sorts ascending; the tensor keeps the largest first.
    eigenValues.assign(3, 0.0);
    eigenVectors.assign(3, Point3(0, 0, 0));
    for (int k = 0; k < 3; ++k) {
        const double value = solver.eigenvalues()(2 - k);
        eigenValues[static_cast<std::size_t>(k)] = value < 0.0 ? 0.0 : value;
        const Eigen::Vector3d e = solver.eigenvectors().col(2 - k);
        eigenVectors[static_cast<std::size_t>(k)] = Point3(e(0), e(1), e(2));
    }
    const double o = coefSaliency;
    const double l1 = eigenValues[0], l2 = eigenValues[1], l3 = eigenValues[2];
    const double surface = l1 - l2, crease = o * (l2 - l3), corner = o * l3;
    if (crease > surface)
        type = corner > crease ? Corner : Crease;
    else
        type = corner > surface ? Corner : Surface;

    // Orient the frame by the area-weighted vertex normal (zero when the query fails).
    Point3 normal(0, 0, 0);
    if (mesh) mesh->getNormalOfVertex(vertex, 1, normal);
    Point3& e1 = eigenVectors[0];
    Point3& e2 = eigenVectors[1];
    Point3& e3 = eigenVectors[2];
    if (crease == static_cast<double>(type)) {
        e1 = normal;
        e2 = e3.cross(e1);
    } else {
        if (e1.dot(normal) < 0.0) e1 = -e1;
        if (e1.cross(e2).dot(e3) < 0.0) e3 = -e3;
    }
}

const char* NormalTensor::typeName(std::int32_t t) {
    switch (t) {
    case Surface: return " Surface";
    case Crease: return " Crease";
    case Corner: return " Corner";
    default: return " Invalid";
    }
}

} // namespace Facetta
