#include "segmentation/FittingClusterer.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <set>

namespace Facetta {

namespace {

constexpr double kFailedError = 1e100;

Eigen::Vector3d vec(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

} // namespace

FittingClusterer::FittingClusterer(const SegmentMeshS& mesh) : m_mesh(mesh) {
    m_clusterOfFace.assign(mesh.faces.size(), -1);
    const std::size_t n = mesh.region.size();
    m_sizes.assign(n, 1);
    m_members.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        m_clusterOfFace[static_cast<std::size_t>(mesh.region[i])] = static_cast<int>(i);
        m_members[i].push_back(static_cast<int>(i));
    }
    start();
}

FittingClusterer::FittingClusterer(const SegmentMeshS& mesh, const std::vector<std::vector<int>>& groups)
    : m_mesh(mesh) {
    m_clusterOfFace.assign(mesh.faces.size(), -1);
    m_sizes.assign(groups.size(), 0);
    m_members.resize(groups.size());
    for (std::size_t j = 0; j < groups.size(); ++j) {
        for (int f : groups[j]) m_clusterOfFace[static_cast<std::size_t>(f)] = static_cast<int>(j);
        m_sizes[j] = static_cast<int>(groups[j].size());
    }
    for (std::size_t i = 0; i < mesh.region.size(); ++i) {
        const int c = m_clusterOfFace[static_cast<std::size_t>(mesh.region[i])];
        if (c >= 0) m_members[static_cast<std::size_t>(c)].push_back(static_cast<int>(i));
    }
    start();
}

void FittingClusterer::start() {
    std::set<std::pair<int, int>> seen;
    for (int f : m_mesh.region) {
        for (int g : m_mesh.face(f).neighbours) {
            if (g <= f) continue;
            const int cf = m_clusterOfFace[static_cast<std::size_t>(f)];
            const int cg = m_clusterOfFace[static_cast<std::size_t>(g)];
            if (cf < 0 || cg < 0 || cf == cg) continue;
            const std::pair<int, int> pair(std::min(cf, cg), std::max(cf, cg));
            if (!seen.insert(pair).second) continue;
            push(pair.first, pair.second);
            m_adjacency.push_back(pair);
        }
    }
}

void FittingClusterer::push(int a, int b) {
    const std::vector<int>& first = m_members[static_cast<std::size_t>(a)];
    const std::vector<int>& second = m_members[static_cast<std::size_t>(b)];
    std::vector<int> positions;
    positions.reserve(first.size() + second.size());
    std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(positions));
    std::vector<int> faces;
    faces.reserve(positions.size());
    for (int i : positions) faces.push_back(m_mesh.region[static_cast<std::size_t>(i)]);
    const auto [cost, kind] = fittingError(faces);
    m_candidates.push({a, b, kind, cost});
}

void FittingClusterer::merge(int a, int b) {
    const int k = static_cast<int>(m_sizes.size());
    std::vector<int> joined;
    const std::vector<int>& first = m_members[static_cast<std::size_t>(a)];
    const std::vector<int>& second = m_members[static_cast<std::size_t>(b)];
    joined.reserve(first.size() + second.size());
    std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(joined));
    for (int i : joined) m_clusterOfFace[static_cast<std::size_t>(m_mesh.region[static_cast<std::size_t>(i)])] = k;
    m_members[static_cast<std::size_t>(a)].clear();
    m_members[static_cast<std::size_t>(a)].shrink_to_fit();
    m_members[static_cast<std::size_t>(b)].clear();
    m_members[static_cast<std::size_t>(b)].shrink_to_fit();
    m_members.push_back(std::move(joined));
    m_sizes.push_back(m_sizes[static_cast<std::size_t>(a)] + m_sizes[static_cast<std::size_t>(b)]);
    m_sizes[static_cast<std::size_t>(a)] = 0;
    m_sizes[static_cast<std::size_t>(b)] = 0;

    std::vector<int> neighbours;
    std::vector<std::pair<int, int>> kept;
    kept.reserve(m_adjacency.size());
    for (const auto& pair : m_adjacency) {
        int other = -1;
        if (pair.first == a || pair.first == b) other = pair.second;
        else if (pair.second == a || pair.second == b) other = pair.first;
        if (other < 0) {
            kept.push_back(pair);
            continue;
        }
        if (alive(other) && std::find(neighbours.begin(), neighbours.end(), other) == neighbours.end())
            neighbours.push_back(other);
    }
    m_adjacency = std::move(kept);
    for (int e : neighbours) {
        m_adjacency.emplace_back(e, k);
        push(e, k);
    }
}

int FittingClusterer::mergeToCount(int count) {
    const auto live = std::count_if(m_sizes.begin(), m_sizes.end(), [](int s) { return s > 0; });
    if (live < count) return -12;
    for (auto i = live - count; i > 0; --i) {
        bool merged = false;
        while (!m_candidates.empty()) {
            const MergeCandidateS top = m_candidates.top();
            m_candidates.pop();
            if (!alive(top.a) || !alive(top.b)) continue;
            merge(top.a, top.b);
            merged = true;
            break;
        }
        if (!merged) return -12;
    }
    return 0;
}

int FittingClusterer::mergeUnderThreshold(double threshold) {
    double total = 0.0;
    for (int f : m_mesh.region) total += m_mesh.face(f).area;
    const double area = std::max(total, kSegmentMinArea);
    while (true) {
        if (m_candidates.empty()) return 1;
        const MergeCandidateS top = m_candidates.top();
        m_candidates.pop();
        if (!alive(top.a) || !alive(top.b)) continue;
        if (top.cost / (area * area) > threshold) return 0;
        merge(top.a, top.b);
    }
}

std::vector<std::vector<long>> FittingClusterer::getGroups() const {
    std::vector<std::vector<long>> groups(m_sizes.size());
    for (int f : m_mesh.region) {
        const int c = m_clusterOfFace[static_cast<std::size_t>(f)];
        if (c >= 0) groups[static_cast<std::size_t>(c)].push_back(f);
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const auto& g) { return g.empty(); }),
                 groups.end());
    return groups;
}

bool FittingClusterer::fitSphere(const SegmentMeshS& mesh, const std::vector<int>& faces, SphereProxyS& sphere) {
    sphere = SphereProxyS{};
    if (faces.empty()) return true;
    Eigen::MatrixXd rows(static_cast<Eigen::Index>(faces.size()), 4);
    Eigen::VectorXd rhs(static_cast<Eigen::Index>(faces.size()));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const SegmentFaceS& f = mesh.face(faces[i]);
        const Eigen::Vector3d c = vec(f.centroid);
        const auto r = static_cast<Eigen::Index>(i);
        rows.row(r) << 2.0 * f.area * c.x(), 2.0 * f.area * c.y(), 2.0 * f.area * c.z(), f.area;
        rhs(r) = f.area * c.squaredNorm();
    }
    const Eigen::Vector4d x = rows.colPivHouseholderQr().solve(rhs);
    const Eigen::Vector3d centre = x.head<3>();
    sphere.centre = {centre.x(), centre.y(), centre.z()};
    sphere.radius = std::sqrt(x(3) + centre.squaredNorm());
    return true;
}

bool FittingClusterer::fitCylinder(const SegmentMeshS& mesh, const std::vector<int>& faces,
                                   CylinderProxyS& cylinder) {
    double total = 0.0;
    Eigen::Matrix3d moments = Eigen::Matrix3d::Zero();
    Eigen::Vector3d weighted = Eigen::Vector3d::Zero();
    for (int id : faces) {
        const SegmentFaceS& f = mesh.face(id);
        const Eigen::Vector3d n = vec(f.normal);
        total += f.area;
        moments += f.area * n * n.transpose();
        weighted += f.area * vec(f.centroid);
    }
    if (total < kSegmentMinArea) return false;
    const Eigen::Vector3d g = weighted / total;
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> eigen(moments);
    if (eigen.info() != Eigen::Success) return false;
    const Eigen::Vector3d d = eigen.eigenvectors().col(0);
    const Eigen::Vector3d e1 = eigen.eigenvectors().col(1);
    const Eigen::Vector3d e2 = eigen.eigenvectors().col(2);
    Eigen::MatrixXd rows(static_cast<Eigen::Index>(faces.size()), 3);
    Eigen::VectorXd rhs(static_cast<Eigen::Index>(faces.size()));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const SegmentFaceS& f = mesh.face(faces[i]);
        const Eigen::Vector3d c = vec(f.centroid) - g;
        const double u = c.dot(e1), v = c.dot(e2);
        const auto r = static_cast<Eigen::Index>(i);
        rows.row(r) << 2.0 * f.area * u, 2.0 * f.area * v, f.area;
        rhs(r) = f.area * (u * u + v * v);
    }
    const Eigen::Vector3d x = rows.colPivHouseholderQr().solve(rhs);
    const Eigen::Vector3d point = g + x(0) * e1 + x(1) * e2;
    cylinder.radius = std::sqrt(x(2) + x(0) * x(0) + x(1) * x(1));
    cylinder.point = {point.x(), point.y(), point.z()};
    cylinder.axis = {d.x(), d.y(), d.z()};
    return true;
}

std::pair<double, int> FittingClusterer::fittingError(const std::vector<int>& faces) const {
    double errors[3] = {kFailedError, kFailedError, kFailedError};
    PlaneProxyS plane;
    if (fitPlane(m_mesh, faces, plane)) {
        errors[0] = 0.0;
        const Eigen::Vector3d o = vec(plane.origin), n = vec(plane.normal);
        for (int id : faces) {
            const SegmentFaceS& f = m_mesh.face(id);
            if (f.area < kSegmentMinArea) continue;
            const double h = (vec(f.centroid) - o).dot(n);
            errors[0] += f.area * h * h;
        }
    }
    SphereProxyS sphere;
    if (fitSphere(m_mesh, faces, sphere)) {
        errors[1] = 0.0;
        const Eigen::Vector3d centre = vec(sphere.centre);
        for (int id : faces) {
            const SegmentFaceS& f = m_mesh.face(id);
            if (f.area < kSegmentMinArea) continue;
            const double h = (vec(f.centroid) - centre).norm() - sphere.radius;
            errors[1] += f.area * h * h;
        }
    }
    CylinderProxyS cylinder;
    if (fitCylinder(m_mesh, faces, cylinder)) {
        errors[2] = 0.0;
        const Eigen::Vector3d p = vec(cylinder.point), d = vec(cylinder.axis);
        for (int id : faces) {
            const SegmentFaceS& f = m_mesh.face(id);
            if (f.area < kSegmentMinArea) continue;
            const double h = (vec(f.centroid) - p).cross(d).norm() - cylinder.radius;
            errors[2] += f.area * h * h;
        }
    }
    // Strict comparisons: ties go to the earlier kind and a NaN never wins.
    int kind = 0;
    for (int k = 1; k < 3; ++k)
        if (errors[k] < errors[kind]) kind = k;
    return {errors[kind], kind};
}

} // namespace Facetta
