// Deformation fields through the correspondences, fitting of the source onto
// the target, face and vertex rotations and the compensation solve.
#include "registration/PolyRegistrator.h"

#include "registration/CorrespondenceSearch.h"
#include "registration/PolyResultRegistration.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/RegistrationOperator.h>

#include "mesh/TraceScope.h"

#include <flexora/ConstraintStorage.h>
#include <flexora/TPSDeformer.h>
#include <flexora/VolumeFunctionI.h>

#include <numerix/Matrix3.h>

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#include <Eigen/SparseQR>

#include <cmath>
#include <new>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTiny = 2.220446049250313e-16;
constexpr std::int32_t kBoundaryAttribute = 0;


Eigen::Matrix3d rotationOf(const Point3& v) {
    Numerix::Matrix3 m;
    RegistrationOperator::getRotationMatrix(v, m);
    Eigen::Matrix3d r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = m.getElement(i, j);
    return r;
}

Eigen::Vector3d toEigen(const Point3& p) { return Eigen::Vector3d(p[0], p[1], p[2]); }

void writeRotations(const TraceScope& trace, const std::vector<Point3>& rotations, const std::vector<std::int32_t>* ids) {
    if (!trace.on()) return;
    trace.info(L"--- begin snapout face quoternion ---");
    auto line = [&](const Point3& r) { trace.info(L"%.4f, %.4f, %.4f", r[0], r[1], r[2]); };
    if (ids) {
        for (const std::int32_t f : *ids) line(rotations[static_cast<std::size_t>(f)]);
    } else {
        for (const Point3& r : rotations) line(r);
    }
    trace.info(L"--- end snapout face quoternion ---");
}

} // namespace

void dumpDeformCorrespondences(const TraceScope& trace, const std::vector<DeformCorrespondS>& list,
                               const wchar_t* label) {
    if (!trace.on()) return;
    if (label) trace.info(L"--- begin snapout %s ---", label);
    trace.info(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    trace.info(L"<constraint_body>");
    for (const DeformCorrespondS& c : list) {
        if (!c.valid) continue;
        trace.info(L"\t<constraint type=\"displace\" weight=\"1.0000\">");
        trace.info(L"\t\t<before>");
        trace.info(L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", c.source[0], c.source[1], c.source[2]);
        trace.info(L"\t\t</before>");
        trace.info(L"\t\t<after>");
        trace.info(L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", c.target[0], c.target[1], c.target[2]);
        trace.info(L"\t\t</after>");
        trace.info(L"\t</constraint>");
    }
    trace.info(L"</constraint_body>");
    if (label) trace.info(L"--- end snapout %s ---", label);
}

int PolyRegistrator::getVolumeFunction(const std::vector<DeformCorrespondS>& correspondences,
                                       const RegistratorSettingS& settings,
                                       std::unique_ptr<Flexora::VolumeFunctionI>& out) {
    TraceScope trace("Facetta::PolyRegistrator::getVolumeFunction");
    std::unique_ptr<Flexora::ConstraintStorageI> store(Flexora::ConstraintStorage::create());
    if (!store) return trace.result(ePolyAllocationFailed);
    dumpDeformCorrespondences(trace, correspondences, nullptr);
    std::vector<double> smoothing;
    for (const DeformCorrespondS& c : correspondences) {
        if (!c.valid) continue;
        store->addG0Constraint(c.source, c.target, nullptr);
        smoothing.push_back(100.0 * settings.constraintWeight);
    }
    std::unique_ptr<Flexora::TPSDeformerI> solver(Flexora::TPSDeformer::create());
    if (!solver) {
        trace.failure(L"memory allocation for iTPSDfmrP was failed.");
        return trace.result(ePolyAllocationFailed);
    }
    std::unique_ptr<Flexora::VolumeFunctionI> field;
    const int status = solver->solve(*store, smoothing, field);
    if (status != 0 || !field) {
        trace.info(L"RBFDeform::solve() was failed.");
        return trace.result(ePolyStepFailed);
    }
    out = std::move(field);
    return trace.result(0);
}

int PolyRegistrator::fitting(const SourceDataPaketS& source, const TargetDataPaketS& target,
                             const RegistratorSettingS& settings, Tools& tools, PolyResultRegistration& result) {
    TraceScope trace("Facetta::PolyRegistrator::fitting");
    if (tools.empty()) return trace.result(ePolyBadArgument);
    if (!source.cloud || !target.faceTree || !target.cloud) return trace.result(ePolyBadArgument);
    std::vector<std::int32_t> ids;
    int status = source.cloud->getAllIdOfPoint(ids);
    if (status != 0) return trace.result(status);
    std::unique_ptr<Flexora::VolumeFunctionI> field;
    std::vector<DeformCorrespondS>& records = result.correspondences();
    if (records.size() >= 4 && (status = getVolumeFunction(records, settings, field)) != 0) {
        trace.failure(L"[line:%d] getVolumeFunction() was failed. niStat = %d", __LINE__, status);
        return trace.result(status);
    }
    records.assign(ids.size(), DeformCorrespondS{});
    const bool threaded = ids.size() >= 1001 && tools.size() > 1;
    const std::size_t used = threaded ? tools.size() : 1;
    for (std::size_t k = 0; k < used; ++k) {
        if (!tools[k].tracer) return trace.result(ePolyBadArgument);
        tools[k].tracer->setMaxDistanceEnabled(true);
        tools[k].tracer->setMaxDistance(10.0);
    }
    int mark = -1;
    if (!target.cloud->isEnabledAttribute(kBoundaryAttribute, &mark)) mark = -1;
    auto* normals = const_cast<std::vector<Point3>*>(&target.faceNormals);
    const Flexora::VolumeFunctionI* map = field.get();
    Registration::runSplit(ids.size(), tools, 1001, trace, L"getPointCorrespondencesFromNearestPoint",
                           [&](std::size_t begin, std::size_t end, Registration::BVHNearestTraceToolS& tool) {
                               for (std::size_t i = begin; i < end; ++i) {
                                   DeformCorrespondS& r = records[i];
                                   if (source.cloud->getCoordinatesOfPoint(ids[i], r.source.data(), true) != 0)
                                       continue;
                                   Point3 mapped = r.source;
                                   if (map && !map->evalPoint(r.source, mapped)) continue;
                                   tool.tracer->setQueryPoint(mapped);
                                   tool.hits.clear();
                                   if (target.faceTree->search(tool.tracer, normals) != 0 || tool.hits.empty())
                                       continue;
                                   const NearestResultS& hit = tool.hits.front();
                                   if (!Registration::acceptMeshHit(*target.cloud, mark, hit, true)) continue;
                                   r.valid = true;
                                   r.target = Point3(hit.point[0], hit.point[1], hit.point[2]);
                               }
                           });
    if (trace.on()) dumpDeformCorrespondences(trace, records, L"full of correspondence");
    return trace.result(0);
}

int PolyRegistrator::estimateRotationByEdge(const Point3 oldEdges[3], const Point3 newEdges[3], Point3& rotation) {
    // The same quaternion fit as the static over direction lists; the
    // factor 1/3 of the mean changes no eigenvector.
    const std::vector<Point3> before(oldEdges, oldEdges + 3), after(newEdges, newEdges + 3);
    return RegistrationOperator::estimateRotationByEdge(before, after, rotation);
}

int PolyRegistrator::estimateFaceRotation(const MeshedClusterS& cluster, const std::vector<ProjectedVertexS>& projections,
                                          SubPolyS& rotatedFaces, std::vector<Point3>& rotations) {
    TraceScope trace("Facetta::PolyRegistrator::estimateFaceRotation");
    if (!cluster.mesh) return trace.result(ePolyBadArgument);
    const PolyHedronI& mesh = *cluster.mesh;
    rotatedFaces.mMasterSP = cluster.mesh;
    rotatedFaces.mFaceIds.clear();
    const int faceCount = mesh.getNumberOfFaces();
    rotations.assign(static_cast<std::size_t>(std::max(0, faceCount)), Point3(0.0, 0.0, 0.0));
    for (std::int32_t f = 0; f < faceCount; ++f) {
        PolygonFaceS face;
        int status = mesh.getPolygonFace(f, face);
        if (status != 0) {
            trace.failure(L"[line:%d] getPolygonFace() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        bool projected = static_cast<std::size_t>(f) < cluster.faceFrames.size();
        for (int k = 0; k < 3 && projected; ++k)
            projected = face[k] >= 0 && static_cast<std::size_t>(face[k]) < projections.size() &&
                        projections[static_cast<std::size_t>(face[k])].valid;
        if (!projected) continue;
        const Point3& q0 = projections[static_cast<std::size_t>(face[0])].point;
        const Point3& q1 = projections[static_cast<std::size_t>(face[1])].point;
        const Point3& q2 = projections[static_cast<std::size_t>(face[2])].point;
        const ClusterFaceS& frame = cluster.faceFrames[static_cast<std::size_t>(f)];
        const Point3 oldEdges[3] = {frame.e0, frame.e1, frame.e2};
        const Point3 newEdges[3] = {q1 - q0, q2 - q1, q0 - q2};
        if ((status = estimateRotationByEdge(oldEdges, newEdges, rotations[static_cast<std::size_t>(f)])) != 0) {
            trace.failure(L"[line:%d] estimateRotationByEdge() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        rotatedFaces.mFaceIds.push_back(f);
    }
    writeRotations(trace, rotations, &rotatedFaces.mFaceIds);
    return trace.result(0);
}

int PolyRegistrator::estimateFaceRotation(const MeshedClusterS& cluster, const Flexora::VolumeFunctionI& deformation,
                                          std::vector<Point3>& rotations, Point3& centre) {
    TraceScope trace("Facetta::PolyRegistrator::estimateFaceRotation");
    if (!cluster.mesh) return trace.result(ePolyBadArgument);
    const PolyHedronI& mesh = *cluster.mesh;
    const int n = mesh.getPointCloudI()->getNumberOfEffectivePoints();
    std::vector<Point3> mapped(static_cast<std::size_t>(std::max(0, n)));
    Point3 sum(0.0, 0.0, 0.0);
    for (std::int32_t v = 0; v < n; ++v) {
        Point3 p;
        const int status = mesh.getPointCloudI()->getCoordinatesOfPoint(v, p.data(), true);
        if (status != 0) {
            trace.failure(L"[line:%d] getCoordinatesOfPoint() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        if (!deformation.evalPoint(p, mapped[static_cast<std::size_t>(v)])) return trace.result(ePolyStepFailed);
        sum = sum + mapped[static_cast<std::size_t>(v)];
    }
    if (n > 0) centre = sum / static_cast<double>(n);
    const int faceCount = mesh.getNumberOfFaces();
    rotations.assign(static_cast<std::size_t>(std::max(0, faceCount)), Point3(0.0, 0.0, 0.0));
    for (std::int32_t f = 0; f < faceCount; ++f) {
        PolygonFaceS face;
        const int status = mesh.getPolygonFace(f, face);
        if (status != 0) {
            trace.failure(L"[line:%d] getPolygonFace() was failed. niStat = %d", __LINE__, status);
            continue;
        }
        if (static_cast<std::size_t>(f) >= cluster.faceFrames.size()) continue;
        bool inside = true;
        for (int k = 0; k < 3; ++k) inside = inside && face[k] >= 0 && face[k] < n;
        if (!inside) continue;
        const Point3& q0 = mapped[static_cast<std::size_t>(face[0])];
        const Point3& q1 = mapped[static_cast<std::size_t>(face[1])];
        const Point3& q2 = mapped[static_cast<std::size_t>(face[2])];
        Point3 turned = (q1 - q0).cross(q2 - q1);
        const double turnedLength = turned.length();
        if (!(turnedLength >= kTiny)) continue;
        turned = turned / turnedLength;
        const Point3& original = cluster.faceFrames[static_cast<std::size_t>(f)].normal;
        // Old to new, as the edge form and the compensation read rotations:
        // the axis n x n' turns the original normal onto the deformed one.
        Point3 axis = original.cross(turned);
        const double axisLength = axis.length();
        if (!(axisLength >= kTiny)) continue;
        axis = axis / axisLength;
        const double x = original.dot(turned);
        const double half = x >= 1.0 ? 0.0 : (x <= -1.0 ? 1.5707963267948966 : std::acos(x) / 2.0);
        rotations[static_cast<std::size_t>(f)] = axis * half;
    }
    writeRotations(trace, rotations, nullptr);
    return trace.result(0);
}

int PolyRegistrator::estimateVertexRotation(PolyHedronI& mesh, const std::vector<int>& faceMap,
                                            const std::vector<Point3>& faceRotations, std::vector<Point3>& rotations) {
    TraceScope trace("Facetta::PolyRegistrator::estimateVertexRotation");
    const int n = mesh.getPointCloudI()->getNumberOfEffectivePoints();
    rotations.assign(static_cast<std::size_t>(std::max(0, n)), Point3(0.0, 0.0, 0.0));
    for (std::int32_t v = 0; v < n; ++v) {
        std::vector<std::int32_t> faces;
        const int status = mesh.getAdjacentFacesOfVertex(v, faces);
        if (status != 0) {
            trace.failure(L"[line:%d] getAdjacentFacesOfVertex() was failed. niStat = %d.", __LINE__, status);
            return trace.result(status);
        }
        if (faces.empty()) {
            trace.failure(L"[line:%d] alone vertex exist. id = %d.", __LINE__, v);
            return trace.result(ePolyStepFailed);
        }
        Point3 sum(0.0, 0.0, 0.0);
        for (const std::int32_t f : faces) {
            if (f < 0 || static_cast<std::size_t>(f) >= faceMap.size()) return trace.result(ePolyBadArgument);
            const int clusterFace = faceMap[static_cast<std::size_t>(f)];
            if (clusterFace < 0 || static_cast<std::size_t>(clusterFace) >= faceRotations.size())
                return trace.result(ePolyBadArgument);
            sum = sum + faceRotations[static_cast<std::size_t>(clusterFace)];
        }
        rotations[static_cast<std::size_t>(v)] = sum / static_cast<double>(faces.size());
    }
    if (trace.on()) {
        std::vector<DeformCorrespondS> shown;
        for (std::int32_t v = 0; v < n; ++v) {
            DeformCorrespondS c;
            c.valid = mesh.getPointCloudI()->getCoordinatesOfPoint(v, c.source.data(), true) == 0;
            c.target = c.source + rotations[static_cast<std::size_t>(v)] * 500.0;
            shown.push_back(c);
        }
        dumpDeformCorrespondences(trace, shown, L"vertex quoternion");
    }
    return trace.result(0);
}

void PolyRegistrator::getInverseRigidMatrix(const Numerix::Matrix3& r, const Point3& c, Numerix::Matrix4& out) {
    out.identity();
    for (int i = 0; i < 3; ++i) {
        double t = 0.0;
        for (int j = 0; j < 3; ++j) {
            out.setElement(i, j, r.getElement(j, i));
            t += r.getElement(j, i) * c[j];
        }
        out.setElement(i, 3, -t);
    }
}

int PolyRegistrator::getCompensation(PolyHedronI& mesh, const Point3& centre, const std::vector<Point3>& rotations,
                                     std::vector<DeformCorrespondS>& out) {
    TraceScope trace("Facetta::PolyRegistrator::getCompensation");
    const int n = mesh.getPointCloudI()->getNumberOfEffectivePoints();
    if (n <= 0 || rotations.size() < static_cast<std::size_t>(n)) return trace.result(ePolyBadArgument);
    out.assign(static_cast<std::size_t>(n), DeformCorrespondS{});
    std::vector<Point3> p(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const int status = mesh.getPointCloudI()->getCoordinatesOfPoint(i, p[static_cast<std::size_t>(i)].data(), true);
        if (status != 0) {
            trace.failure(L"[line:%d] getCoordinatesOfPoint() was failed. niStat = %d.", __LINE__, status);
            return trace.result(status);
        }
        out[static_cast<std::size_t>(i)].source = p[static_cast<std::size_t>(i)];
    }
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(static_cast<std::size_t>(n) * 10);
    Eigen::MatrixXd b = Eigen::MatrixXd::Zero(n, 3);
    for (std::int32_t i = 0; i < n; ++i) {
        entries.emplace_back(i, i, 1.0);
        std::vector<std::int32_t> neighbours;
        int status = mesh.getAdjacentVerticesOfVertex(i, neighbours);
        if (status != 0) {
            trace.failure(L"[line:%d] getAdjacentVerticesOfVertex() was failed. niStat = %d.", __LINE__, status);
            continue;
        }
        if (neighbours.empty()) {
            trace.failure(L"[line:%d] alone vertex exist. id = %d.", __LINE__, i);
            return trace.result(ePolyStepFailed);
        }
        const double share = 1.0 / static_cast<double>(neighbours.size());
        Eigen::Vector3d edgeSum = Eigen::Vector3d::Zero(), turnedSum = Eigen::Vector3d::Zero();
        const Point3& ri = rotations[static_cast<std::size_t>(i)];
        for (const std::int32_t j : neighbours) {
            if (j < 0 || j >= n) return trace.result(ePolyBadArgument);
            const Eigen::Vector3d e = toEigen(p[static_cast<std::size_t>(i)]) - toEigen(p[static_cast<std::size_t>(j)]);
            entries.emplace_back(i, j, -share);
            edgeSum += e;
            turnedSum += rotationOf(rotations[static_cast<std::size_t>(j)] - ri) * e;
        }
        b.row(i) = (0.5 * rotationOf(ri) * (edgeSum * share + turnedSum * share)).transpose();
    }
    Eigen::SparseMatrix<double> a(n, n);
    a.setFromTriplets(entries.begin(), entries.end());
    a.makeCompressed();
    Eigen::MatrixXd x;
    Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu;
    lu.compute(a);
    bool solved = false;
    if (lu.info() == Eigen::Success) {
        x = lu.solve(b);
        solved = lu.info() == Eigen::Success && x.allFinite();
    }
    if (!solved) {
        trace.failure(L"[line:%d] can't solve matrix.", __LINE__);
        Eigen::SparseQR<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> qr;
        qr.compute(a);
        if (qr.info() == Eigen::Success) {
            x = qr.solve(b);
            solved = qr.info() == Eigen::Success && x.allFinite();
        }
        if (!solved) {
            trace.failure(L"[line:%d] can't solve matrix.", __LINE__);
            return trace.result(ePolyDegenerate);
        }
    }
    const Eigen::RowVector3d mean = x.colwise().mean();
    for (std::int32_t i = 0; i < n; ++i) {
        const Eigen::RowVector3d t = x.row(i) - mean;
        DeformCorrespondS& c = out[static_cast<std::size_t>(i)];
        c.target = Point3(centre[0] + t[0], centre[1] + t[1], centre[2] + t[2]);
        c.valid = true;
    }
    if (trace.on()) {
        trace.info(L"--- begin snapout solved points ---");
        trace.info(L"solid ascii");
        for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
            PolygonFaceS face;
            if (mesh.getPolygonFace(f, face) != 0) continue;
            trace.info(L"  facet normal 0.0, 0.0, 1.0");
            trace.info(L"    outer loop");
            for (int k = 0; k < face.getNumberOfVertex(); ++k) {
                const Point3& q = out[static_cast<std::size_t>(face[k])].target;
                trace.info(L"      vertex %.6f %.6f %.6f", q[0], q[1], q[2]);
            }
            trace.info(L"    endloop");
            trace.info(L"  endfacet");
        }
        trace.info(L"endsolid");
        trace.info(L"--- end snapout solved points ---");
    }
    return trace.result(0);
}

} // namespace Facetta
