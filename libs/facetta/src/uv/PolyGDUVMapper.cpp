// Rotation and inverse-Laplace UV mapper: faces are turned onto the reference
// plane and the vertices rebuilt from their rotated differential coordinates.
#include "uv/PolyGDUVMapper.h"

#include "mesh/PolyResultUVMapping.h"
#include "uv/UVLayoutSupport.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PointCloudOperator.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>

#include <numerix/LoggerI.h>
#include <numerix/Matrix4.h>
#include <vectora/GeometricFactory.h>

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <cmath>
#include <limits>
#include <new>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr const wchar_t* kExecuteKey = L"Facetta::PolyGDUVMapper::execute";
constexpr const wchar_t* kFaceKey = L"Facetta::PolyGDUVMapper::estimateFaceRotation";
constexpr const wchar_t* kVertexKey = L"Facetta::PolyGDUVMapper::estimateVertexRotation";
constexpr const wchar_t* kDifferentialKey = L"Facetta::PolyGDUVMapper::estimateDifferntalCoordinates";
constexpr const wchar_t* kLaplaceKey = L"Facetta::PolyGDUVMapper::estimateInverseLaplaceTransform";

using Rotations = std::vector<Eigen::Vector3d>;
using Neighbours = std::vector<std::vector<std::int32_t>>;

// Copies origin, normal and u axis of a plane that has axes; false otherwise.
bool copyPlane(const Vectora::GeoPlaneI& from, Vectora::GeoPlaneI& to) {
    Point3 u, v;
    if (!from.getAxes(u, v)) return false;
    to.setOrigin(from.getOrigin());
    to.setNormal(from.getNormal());
    to.setUAxis(u, false);
    return true;
}

void dumpPositions(LoggerI& logger, const wchar_t* name, const Eigen::MatrixX3d& p) {
    logger.printLine(eLogLevelInfo, L"--- begin snapout %s ---", name);
    for (Eigen::Index i = 0; i < p.rows(); ++i)
        logger.printLine(eLogLevelInfo, L"%.4f, %.4f, %.4f", p(i, 0), p(i, 1), p(i, 2));
    logger.printLine(eLogLevelInfo, L"--- end snapout %s ---", name);
}

bool isFlat(const Eigen::MatrixX3d& p, double tolerance) {
    for (Eigen::Index i = 0; i < p.rows(); ++i)
        if (std::fabs(p(i, 2)) > tolerance) return false;
    return true;
}

// Half the angle that turns the face normal onto +Z, times the unit axis Z x N.
Eigen::Vector3d faceRotation(const PolyHedronI& mesh, const Eigen::MatrixX3d& p, std::int32_t f) {
    const PolygonFaceS* face = mesh.getPointerOfFace(f);
    if (!face) return Eigen::Vector3d::Zero();
    const Eigen::Vector3d a = p.row((*face)[0]), b = p.row((*face)[1]), c = p.row((*face)[2]);
    const Eigen::Vector3d n = (b - a).cross(c - b);
    Eigen::Vector3d axis(-n.y(), n.x(), 0.0);
    if (axis.norm() < kEpsilon) return Eigen::Vector3d::Zero();
    axis.normalize();
    if (n.norm() < kEpsilon) return Eigen::Vector3d::Zero();
    const double q = n.z() / n.norm();
    const double half = q >= 1.0 ? 0.0 : (q <= -1.0 ? 1.5707963267948966 : std::acos(q) / 2.0);
    return half * axis;
}

// The rotation by twice |r| about r/|r|, written so that it turns the mean
// face normal onto +Z.
Eigen::Matrix3d rotationMatrix(const Eigen::Vector3d& r) {
    const double theta = r.norm();
    if (theta < kEpsilon) return Eigen::Matrix3d::Identity();
    const Eigen::Vector3d k = r / theta;
    const double phi = 2.0 * theta, co = std::cos(phi), si = std::sin(phi), t = 1.0 - co;
    Eigen::Matrix3d m;
    m << co + k.x() * k.x() * t, k.x() * k.y() * t + k.z() * si, k.x() * k.z() * t - k.y() * si,
        k.x() * k.y() * t - k.z() * si, co + k.y() * k.y() * t, k.y() * k.z() * t + k.x() * si,
        k.x() * k.z() * t + k.y() * si, k.y() * k.z() * t - k.x() * si, co + k.z() * k.z() * t;
    return m;
}

class Run {
public:
    Run(PolyHedronI& mesh, const Neighbours& neighbours, LoggerI& logger)
        : m_mesh(mesh), m_neighbours(neighbours), m_logger(logger),
          m_threads(Numerix::usableThreadCount()) {}

    int estimateFaceRotation(const Eigen::MatrixX3d& p, Rotations& faces) {
        const bool trace = m_logger.isEnabled(kFaceKey);
        if (trace) m_logger.printLine(eLogLevelInfo, L"--- begin %s ---", kFaceKey);
        const std::size_t count = static_cast<std::size_t>(m_mesh.getNumberOfFaces());
        faces.assign(count, Eigen::Vector3d::Zero());
        const unsigned workers = UVLayout::workersFor(count, m_threads);
        std::vector<int> status(std::max(1u, workers), 0);
        UVLayout::forRanges(
            count, workers,
            [&](unsigned, std::size_t begin, std::size_t end) {
                for (std::size_t f = begin; f < end; ++f)
                    faces[f] = faceRotation(m_mesh, p, static_cast<std::int32_t>(f));
            },
            [&](unsigned t, std::size_t begin, std::size_t end) {
                if (trace)
                    m_logger.printLine(eLogLevelInfo, L"caluclateFaceRotation thread %d started. assigned from %d to %d",
                                       static_cast<int>(t), static_cast<int>(begin), static_cast<int>(end));
            },
            [&](unsigned t) {
                if (trace)
                    m_logger.printLine(eLogLevelInfo, L"caluclateFaceRotation thread %d finished.", static_cast<int>(t));
            });
        int result = 0;
        for (std::size_t t = 0; t < status.size() && result == 0; ++t)
            if (status[t] != 0) {
                m_logger.printLine(eLogLevelInfo, L"[line:%d] thread %d caluclateFaceRotation() was failed. niStat = %d",
                                   __LINE__, static_cast<int>(t), status[t]);
                result = status[t];
            }
        if (trace) {
            m_logger.printLine(eLogLevelInfo, L"niStat = %d", result);
            m_logger.printLine(eLogLevelInfo, L"--- end %s ---", kFaceKey);
        }
        return result;
    }

    int estimateVertexRotation(const Rotations& faces, Rotations& vertices) {
        const bool trace = m_logger.isEnabled(kVertexKey);
        if (trace) m_logger.printLine(eLogLevelInfo, L"--- begin %s ---", kVertexKey);
        const std::size_t n = m_neighbours.size();
        vertices.assign(n, Eigen::Vector3d::Zero());
        int status = 0;
        std::vector<std::int32_t> incident;
        for (std::size_t i = 0; i < n && status == 0; ++i) {
            const int query = m_mesh.getAdjacentFacesOfVertex(static_cast<std::int32_t>(i), incident);
            if (query != 0) {
                m_logger.printLine(eLogLevelFailure, L"[line:%d] getAdjacentFacesOfVertex() was failed. niStat = %d.",
                                   __LINE__, query);
                status = query;
            } else if (incident.empty()) {
                m_logger.printLine(eLogLevelFailure, L"[line:%d] alone vertex exist. id = %d.", __LINE__,
                                   static_cast<int>(i));
                status = ePolyStepFailed;
            } else {
                Eigen::Vector3d sum = Eigen::Vector3d::Zero();
                for (std::int32_t f : incident) sum += faces[static_cast<std::size_t>(f)];
                vertices[i] = sum / static_cast<double>(incident.size());
            }
        }
        if (trace) {
            m_logger.printLine(eLogLevelInfo, L"status = %d", status);
            m_logger.printLine(eLogLevelInfo, L"--- end %s ---", kVertexKey);
        }
        return status;
    }

    int estimateDifferentialCoordinates(const Eigen::MatrixX3d& p, const Rotations& vertices, Eigen::MatrixX3d& d) {
        const bool trace = m_logger.isEnabled(kDifferentialKey);
        if (trace) m_logger.printLine(eLogLevelInfo, L"--- begin %s ---", kDifferentialKey);
        const std::size_t count = static_cast<std::size_t>(p.rows());
        d.resize(p.rows(), 3);
        UVLayout::forRanges(
            count, UVLayout::workersFor(count, m_threads),
            [&](unsigned, std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    const auto& ring = m_neighbours[i];
                    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
                    for (std::int32_t j : ring) centre += p.row(j).transpose();
                    if (!ring.empty()) centre /= static_cast<double>(ring.size());
                    const Eigen::Vector3d delta = p.row(static_cast<Eigen::Index>(i)).transpose() - centre;
                    d.row(static_cast<Eigen::Index>(i)) = (rotationMatrix(vertices[i]) * delta).transpose();
                }
            },
            [&](unsigned t, std::size_t begin, std::size_t end) {
                if (trace)
                    m_logger.printLine(eLogLevelInfo,
                                       L"caluclateDifferntalCoordinates thread %d started. assigned from %d to %d",
                                       static_cast<int>(t), static_cast<int>(begin), static_cast<int>(end));
            },
            [&](unsigned t) {
                if (trace)
                    m_logger.printLine(eLogLevelInfo, L"caluclateDifferntalCoordinates thread %d finished.",
                                       static_cast<int>(t));
            });
        if (trace) {
            m_logger.printLine(eLogLevelInfo, L"niStat = %d", 0);
            m_logger.printLine(eLogLevelInfo, L"--- end %s ---", kDifferentialKey);
        }
        return 0;
    }

    // The uniform Laplacian has every row summing to zero and no vertex
    // pinned, so alone it is singular. Each connected part gets one extra
    // unknown (a constant taken off its right-hand side) and one extra row
    // fixing the part's mean position; the bordered matrix is regular, and
    // the solve no longer drifts by an arbitrary shift.
    int estimateInverseLaplaceTransform() {
        if (m_logger.isEnabled(kLaplaceKey)) m_logger.printLine(eLogLevelInfo, L"--- begin %s ---", kLaplaceKey);
        const Eigen::Index n = static_cast<Eigen::Index>(m_neighbours.size());
        labelParts();
        const Eigen::Index size = n + static_cast<Eigen::Index>(m_partSize.size());
        std::vector<Eigen::Triplet<double>> entries;
        entries.reserve(static_cast<std::size_t>(12 * n));
        for (Eigen::Index i = 0; i < n; ++i) {
            const auto& ring = m_neighbours[static_cast<std::size_t>(i)];
            entries.emplace_back(i, i, 1.0);
            for (std::int32_t j : ring) entries.emplace_back(i, j, -1.0 / static_cast<double>(ring.size()));
            const Eigen::Index part = n + m_part[static_cast<std::size_t>(i)];
            entries.emplace_back(i, part, 1.0);
            entries.emplace_back(part, i, 1.0 / static_cast<double>(m_partSize[static_cast<std::size_t>(part - n)]));
        }
        m_matrix.resize(size, size);
        m_matrix.setFromTriplets(entries.begin(), entries.end());
        m_matrix.makeCompressed();
        m_solver.analyzePattern(m_matrix);
        m_solver.factorize(m_matrix);
        if (m_solver.info() != Eigen::Success) {
            m_logger.printLine(eLogLevelFailure, L"[line:%d] can't solve matrix.", __LINE__);
            return ePolyDegenerate;
        }
        return 0;
    }

    // P from L P = D with the u and v means of every part kept and its
    // height mean put on the plane.
    int solve(const Eigen::MatrixX3d& d, Eigen::MatrixX3d& p) {
        const Eigen::Index n = d.rows();
        Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(n + static_cast<Eigen::Index>(m_partSize.size()), 3);
        rhs.topRows(n) = d;
        for (Eigen::Index i = 0; i < n; ++i) {
            const std::size_t part = static_cast<std::size_t>(m_part[static_cast<std::size_t>(i)]);
            rhs(n + static_cast<Eigen::Index>(part), 0) += p(i, 0) / m_partSize[part];
            rhs(n + static_cast<Eigen::Index>(part), 1) += p(i, 1) / m_partSize[part];
        }
        const Eigen::MatrixXd x = m_solver.solve(rhs);
        if (m_solver.info() != Eigen::Success || !x.allFinite()) {
            m_logger.printLine(eLogLevelFailure, L"[line:%d] can't solve matrix.", __LINE__);
            return ePolyDegenerate;
        }
        p = x.topRows(n);
        return 0;
    }

private:
    void labelParts() {
        const std::size_t n = m_neighbours.size();
        m_part.assign(n, -1);
        m_partSize.clear();
        std::vector<std::size_t> stack;
        for (std::size_t seed = 0; seed < n; ++seed) {
            if (m_part[seed] >= 0) continue;
            const std::int32_t label = static_cast<std::int32_t>(m_partSize.size());
            m_partSize.push_back(0.0);
            m_part[seed] = label;
            stack.push_back(seed);
            while (!stack.empty()) {
                const std::size_t v = stack.back();
                stack.pop_back();
                m_partSize.back() += 1.0;
                for (std::int32_t w : m_neighbours[v])
                    if (m_part[static_cast<std::size_t>(w)] < 0) {
                        m_part[static_cast<std::size_t>(w)] = label;
                        stack.push_back(static_cast<std::size_t>(w));
                    }
            }
        }
    }

    PolyHedronI& m_mesh;
    const Neighbours& m_neighbours;
    LoggerI& m_logger;
    unsigned m_threads;
    std::vector<std::int32_t> m_part;
    std::vector<double> m_partSize;
    Eigen::SparseMatrix<double> m_matrix;
    Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> m_solver;
};

} // namespace

PolyGDUVMapperI* PolyGDUVMapperI::createGDUVMapper() { return new (std::nothrow) PolyGDUVMapper(); }

void PolyGDUVMapper::setPolyHedron(const SubPolyS& region) {
    m_target.mMasterSP = region.mMasterSP;
    m_target.mFaceIds = region.mFaceIds;
    m_isRegion = true;
}

void PolyGDUVMapper::setPolyHedron(PolyHedronI& mesh) {
    m_target.mMasterSP = &mesh;
    m_isRegion = false;
}

bool PolyGDUVMapper::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    return true;
}

bool PolyGDUVMapper::setMaxIteration(int count) {
    if (count <= 0) return false;
    m_maxIteration = count;
    return true;
}

bool PolyGDUVMapper::setPlane(const Vectora::GeoPlaneI& plane) {
    Point3 u, v;
    if (!plane.getAxes(u, v)) return false;
    m_plane = Vectora::GeometricFactory::createGeoPlane(3);
    if (!m_plane) return false;
    return copyPlane(plane, *m_plane);
}

ResultUVMappingI* PolyGDUVMapper::execute() {
    auto* result = new (std::nothrow) PolyResultUVMapping();
    if (!result) return nullptr;
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kExecuteKey);
    if (trace) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kExecuteKey);
    m_lastSolves = 0;

    std::unique_ptr<Vectora::GeoPlaneI> plane;
    std::unique_ptr<PolyHedronI> mesh;
    const int status = [&]() -> int {
        IdMap& idMap = result->vertexMap();
        if (m_target.mMasterSP)
            mesh.reset(m_isRegion ? PolyHedronFactory::createPolyHedron(m_target, &idMap, false)
                                  : PolyHedronFactory::createNonHomeomorphicPolyHedron(*m_target.mMasterSP, &idMap,
                                                                                       false));
        if (!mesh) return ePolyAllocationFailed;
        const PointCloudI* cloud = mesh->getPointCloudI();
        const std::int32_t n = cloud ? cloud->getNumberOfEffectivePoints() : 0;
        const std::int32_t faceCount = mesh->getNumberOfFaces();

        plane = Vectora::GeometricFactory::createGeoPlane(3);
        if (!plane) return ePolyAllocationFailed;
        if (m_plane) {
            if (!copyPlane(*m_plane, *plane)) return ePolyStepFailed;
        } else {
            std::vector<Point3> points(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i) mesh->getCoordinatesOfPoint(i, points[static_cast<std::size_t>(i)]);
            const int fit = PointCloudOperator::fittingGeometryByLSM(points, m_tolerance, *plane, nullptr);
            if (fit < 0) return fit;
        }

        // Mean face normal from about ten samples per pass.
        Point3 mean(0.0, 0.0, 0.0);
        int lastQuery = 0;
        for (int d = 10, pass = 0; pass < 10; ++pass) {
            const std::int32_t step = std::max(faceCount / d, 1);
            Point3 sum(0.0, 0.0, 0.0);
            int count = 0;
            for (std::int32_t f = 0; f < faceCount; f += step) {
                Point3 normal;
                lastQuery = mesh->getNormalOfFace(f, normal);
                if (lastQuery >= 0) sum += normal, ++count;
            }
            if (count > 0) {
                mean = sum / static_cast<double>(count);
                break;
            }
            if (faceCount / d < 2) return ePolyBadArgument;
            d *= 2;
        }
        if (lastQuery < 0) return lastQuery;
        if (mean.dot(plane->getNormal()) < 0.0 && plane->reverse(0) < 0) return ePolyStepFailed;

        Point3 u, v;
        if (!plane->getAxes(u, v)) return ePolyStepFailed;
        Numerix::Matrix4 frame;
        frame.identity();
        frame.setColumnVector(0, u);
        frame.setColumnVector(1, v);
        frame.setColumnVector(2, plane->getNormal());
        frame.setColumnVector(3, plane->getOrigin());
        Numerix::Matrix4 toPlane;
        if (!frame.getInverseTranceformation(toPlane)) return ePolyStepFailed;
        PolyHedronI::AffineMatrix affine;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) affine[r][c] = toPlane(r, c);
        if (const int moved = mesh->movePoints(affine); moved < 0) return moved;

        Eigen::MatrixX3d p(n, 3);
        for (std::int32_t i = 0; i < n; ++i) {
            Point3 q;
            mesh->getCoordinatesOfPoint(i, q);
            p.row(i) << q[0], q[1], q[2];
        }
        if (trace) dumpPositions(logger, L"pre_uv_coordinate", p);

        Neighbours neighbours(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i)
            if (const int ring = mesh->getAdjacentVerticesOfVertex(i, neighbours[static_cast<std::size_t>(i)]);
                ring < 0)
                return ring;

        if (!isFlat(p, m_tolerance)) {
            Run run(*mesh, neighbours, logger);
            if (const int s = run.estimateInverseLaplaceTransform(); s < 0) return s;
            Rotations faceRotations, vertexRotations;
            Eigen::MatrixX3d d;
            for (int k = 0;; ++k) {
                if (const int s = run.estimateFaceRotation(p, faceRotations); s < 0) return s;
                if (const int s = run.estimateVertexRotation(faceRotations, vertexRotations); s < 0) return s;
                if (const int s = run.estimateDifferentialCoordinates(p, vertexRotations, d); s < 0) return s;
                if (const int s = run.solve(d, p); s < 0) return s;
                ++m_lastSolves;
                if (trace) dumpPositions(logger, L"pst_uv_coordinate", p);
                if (isFlat(p, m_tolerance) || k + 1 >= m_maxIteration) break;
            }
        }

        auto& ids = result->vertexIds();
        auto& uv = result->uvPoints();
        ids.assign(static_cast<std::size_t>(n), -1);
        uv.assign(static_cast<std::size_t>(n), Numerix::PointT<double, 2>(0.0, 0.0));
        for (const auto& [source, local] : idMap) {
            if (local < 0 || local >= n) continue;
            ids[static_cast<std::size_t>(local)] = source;
            uv[static_cast<std::size_t>(local)] = Numerix::PointT<double, 2>(p(local, 0), p(local, 1));
        }
        UVLayout::Extent extent;
        const double s = UVLayout::normalize(uv, extent);
        result->setScale(s);
        result->setURange(0.0, s * extent.width);
        result->setVRange(0.0, s * extent.height);
        result->setSurface(std::move(plane));
        return 0;
    }();
    result->setStatus(status);
    if (trace) logger.printLine(eLogLevelInfo, L"--- end %s ---", kExecuteKey);
    return result;
}

} // namespace Facetta
