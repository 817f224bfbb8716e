// The non-rigid registration pipeline: where every cluster-mesh vertex (or,
// in mode 1 with rotation scale 1, every source vertex) must go so that the
// source fits the target while keeping its local shape.
#include "registration/PolyRegistrator.h"

#include "deform/TransferVolumeFunction.h"
#include "registration/CorrespondenceSearch.h"
#include "registration/PolyResultRegistration.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>
#include <facetta/RegistrationOperator.h>

#include "mesh/TraceScope.h"

#include <flexora/VolumeFunctionI.h>

#include <numerix/MathematicalOperator.h>
#include <numerix/Matrix3.h>

#include <algorithm>
#include <memory>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr std::int32_t kBoundaryAttribute = 0;

double squared(const Point3& a, const Point3& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Deletes the shells of one split.
struct ShellList {
    std::vector<PolyShellI*> shells;
    ~ShellList() {
        for (PolyShellI* s : shells) delete s;
    }
};

} // namespace

int PolyRegistrator::executeNonRigidRegistration(const std::vector<int>& samples, const SourceDataPaketS& source,
                                                 const TargetDataPaketS& target, const RegistratorSettingS& settings,
                                                 double& radius, double minRadius, Tools& tools,
                                                 PolyResultRegistration& result) {
    TraceScope trace("Facetta::PolyRegistrator::executeNonRigidRegistration");
    const int n = settings.maxIteration;
    const double threshold = settings.threshold;
    if (tools.empty() || !target.faceTree || !target.cloud) return trace.result(ePolyBadArgument);
    for (const int s : samples)
        if (s < 0 || static_cast<std::size_t>(s) >= source.points.size()) return trace.result(ePolyBadArgument);
    std::vector<DeformCorrespondS>& list = result.correspondences();

    // 1. Feature samples.
    std::vector<int> features;
    for (const int s : samples)
        if (source.curvatures[static_cast<std::size_t>(s)] > settings.featureCurvature) features.push_back(s);

    // 2. First correspondences, widening the radius until more than 10 exist.
    Pairs initial;
    std::vector<int> closeSamples;
    std::size_t valid = 0, far = 0;
    int status = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if ((status = getRegistCorrespondences_Index(samples, source, target, radius, tools, initial)) != 0) {
            trace.failure(L"[line:%d] getNearestCorrespondences() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        valid = far = 0;
        closeSamples.clear();
        for (const Registration::CorrespondS& c : initial) {
            if (!c.isValid || !c.sourcePoint) continue;
            const double d2 = squared(*c.sourcePoint, c.targetPoint);
            ++valid;
            if (d2 > 25.0) ++far;
            if (d2 < 0.010000000000000002) closeSamples.push_back(c.sampleIndex);
        }
        if (valid > 10) break;
        radius *= 2.0;
        closeSamples.clear();
    }
    if (valid <= 10) {
        trace.failure(L"[line:%d] can't get correspondence.", __LINE__);
        return trace.result(ePolyDegenerate);
    }

    // 3. Rigid pre-alignment when most first pairs are far.
    std::unique_ptr<Flexora::VolumeFunctionI> deformation;
    std::vector<Point3> prealigned;
    if (static_cast<double>(far) / static_cast<double>(valid) > 0.6) {
        for (const int s : samples) prealigned.push_back(source.points[static_cast<std::size_t>(s)]);
        double r = radius;
        Numerix::Matrix4 m;
        if (n / 2 > 0 &&
            (status = executeRigidRegistration(n / 2, prealigned, target, r, minRadius, threshold, false, initial,
                                               tools, m)) != 0) {
            trace.failure(L"[line:%d] executeRigidRegistration() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        if ((status = executeRigidRegistrationWithNormal(6 * n, prealigned, target, r, minRadius, threshold, initial,
                                                         tools, m)) != 0) {
            trace.failure(L"[line:%d] executeRigidRegistration() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        deformation.reset(Flexora::TransferVolumeFunction::create(m));
        if (!deformation) {
            trace.failure(L"[line:%d] memory allocation for iVolFuncP was failed. niStat = %d", __LINE__,
                          static_cast<int>(ePolyAllocationFailed));
            return trace.result(ePolyAllocationFailed);
        }
    }
    auto mapPoint = [&](const Point3& p, Point3& out) {
        if (!deformation) {
            out = p;
            return true;
        }
        return deformation->evalPoint(p, out);
    };
    auto refreshField = [&](int line) {
        if (list.size() < 4) return 0;
        std::unique_ptr<Flexora::VolumeFunctionI> field;
        const int st = getVolumeFunction(list, settings, field);
        if (st != 0) {
            trace.failure(L"[line:%d] getVolumeFunction() was failed. niStat = %d", line, st);
            return st;
        }
        deformation = std::move(field);
        return 0;
    };

    // 4, 5. Group radius and the cluster mesh.
    double clusterRadius = 0.0;
    getClusterGroupRadius(initial, clusterRadius);
    MeshedClusterS cluster;
    if ((status = createMeshedCluster(settings.clusterEdgeLength, samples, source, settings, cluster)) != 0) {
        trace.failure(L"[line:%d] createMeshedCluster() was failed. niStat = %d", __LINE__, status);
        return trace.result(status);
    }
    PolyHedronI& clusterMesh = *cluster.mesh;
    const PointCloudI& clusterCloud = *clusterMesh.getPointCloudI();
    const std::size_t clusterVertices = cluster.vertexClusters.size();
    auto clusterPoint = [&](std::int32_t v, Point3& p) {
        const int st = clusterCloud.getCoordinatesOfPoint(v, p.data(), true);
        if (st != 0) trace.failure(L"[line:%d] getCoordinatesOfPoint() was failed. niStat = %d", __LINE__, st);
        return st;
    };

    std::vector<Point3> vertexRotations;
    std::unique_ptr<PolyHedronI> compensationMesh;
    int boundaryMark = -1;
    if (!target.cloud->isEnabledAttribute(kBoundaryAttribute, &boundaryMark)) boundaryMark = -1;

    // 6. Three cycles.
    for (int cycle = 0; cycle < 3; ++cycle) {
        if ((status = refreshField(__LINE__)) != 0) return trace.result(status);
        bool fitted = false;
        double largestRadius = 0.0;
        if (!features.empty()) {
            std::vector<std::vector<Point3>> candidates(clusterVertices);
            trace.failure(L"cluster group radius = %.6f", clusterRadius);
            std::vector<ClusterGroupS> groups;
            if ((status = getVertexClusterGroups(cluster, features, clusterRadius, source, settings, groups)) != 0) {
                trace.failure(L"[line:%d] getVertexClusterGroups() was failed. niStat = %d", __LINE__, status);
                return trace.result(status);
            }
            clusterRadius = std::max(0.5 * clusterRadius, 1.5 * settings.clusterEdgeLength);
            for (const ClusterGroupS& group : groups) {
                if (group.vertices.empty()) continue;
                std::size_t total = 0;
                for (const int v : group.vertices)
                    if (v >= 0 && static_cast<std::size_t>(v) < clusterVertices)
                        total += cluster.vertexClusters[static_cast<std::size_t>(v)].members.size();
                const std::size_t step = std::max<std::size_t>(1, total / 1000);
                std::vector<Point3> points;
                for (const int v : group.vertices) {
                    if (v < 0 || static_cast<std::size_t>(v) >= clusterVertices) continue;
                    const std::vector<int>& members = cluster.vertexClusters[static_cast<std::size_t>(v)].members;
                    for (std::size_t k = 0; k < members.size(); k += step) {
                        Point3 mapped;
                        if (!mapPoint(source.points[static_cast<std::size_t>(members[k])], mapped)) {
                            trace.failure(L"[line:%d] evalPoint() was failed.", __LINE__);
                            return trace.result(ePolyDegenerate);
                        }
                        points.push_back(mapped);
                    }
                }
                if (points.size() < 30) continue;
                Numerix::Matrix4 m;
                double r = radius;
                int st = executeRigidRegistration(n / 2, points, target, r, minRadius, threshold, true, initial, tools, m);
                if (st != 0) {
                    trace.failure(L"[line:%d] executeRigidRegistration() was failed. niStat = %d", __LINE__, st);
                    trace.failure(L"source point num : %d", static_cast<int>(points.size()));
                    continue;
                }
                if (group.weight >= 31 &&
                    (st = executeRigidRegistrationWithNormal(6 * n, points, target, r, minRadius, threshold, initial,
                                                             tools, m)) != 0) {
                    trace.failure(L"[line:%d] executeRigidRegistration() was failed. niStat = %d", __LINE__, st);
                    continue;
                }
                largestRadius = fitted ? std::max(largestRadius, r) : r;
                fitted = true;
                for (const int v : group.vertices) {
                    if (v < 0 || static_cast<std::size_t>(v) >= clusterVertices) continue;
                    Point3 p, mapped, moved;
                    if ((st = clusterPoint(v, p)) != 0) return trace.result(st);
                    if (!mapPoint(p, mapped)) {
                        trace.failure(L"[line:%d] evalPoint() was failed.", __LINE__);
                        return trace.result(ePolyDegenerate);
                    }
                    Numerix::MathematicalOperator::movePoint(moved, m, mapped);
                    candidates[static_cast<std::size_t>(v)].push_back(moved);
                }
            }
            trace.failure(L"--- begin create point correspondences ---");
            list.clear();
            for (std::size_t v = 0; v < clusterVertices; ++v) {
                if (candidates[v].empty()) continue;
                DeformCorrespondS c;
                if ((status = clusterPoint(static_cast<std::int32_t>(v), c.source)) != 0) return trace.result(status);
                Point3 sum(0.0, 0.0, 0.0);
                for (const Point3& q : candidates[v]) sum = sum + q;
                c.target = sum / static_cast<double>(candidates[v].size());
                c.valid = true;
                list.push_back(c);
                trace.failure(L"%d th correspondence created. vertex id = %d.", static_cast<int>(list.size() - 1),
                              static_cast<int>(v));
                trace.failure(L"vertex coordinate: %.6f, %.6f, %.6f", c.source[0], c.source[1], c.source[2]);
            }
            trace.failure(L"--- end create point correspondences ---");
            trace.failure(L"registration created %d correspondences.", static_cast<int>(list.size()));
        }

        // Compensation stage.
        trace.info(L"--- begin iteration %d ---", 0);
        if ((status = refreshField(__LINE__)) != 0) return trace.result(status);
        std::vector<ProjectedVertexS> projections(clusterVertices);
        Registration::BVHNearestTraceToolS& tool = tools[0];
        tool.tracer->setNormalRequired(true);
        tool.tracer->setMaxDistanceEnabled(true);
        tool.tracer->setMaxDistance(radius);
        auto* normals = const_cast<std::vector<Point3>*>(&target.faceNormals);
        for (std::size_t v = 0; v < clusterVertices; ++v) {
            Point3 p, mapped;
            if ((status = clusterPoint(static_cast<std::int32_t>(v), p)) != 0) return trace.result(status);
            if (!mapPoint(p, mapped)) {
                trace.failure(L"[line:%d] evalPoint() was failed.", __LINE__);
                return trace.result(ePolyDegenerate);
            }
            tool.tracer->setQueryPoint(mapped);
            tool.hits.clear();
            if (target.faceTree->search(tool.tracer, normals) != 0 || tool.hits.empty()) {
                trace.failure(L"[line:%d] vertex projection failed.", __LINE__);
                trace.failure(L"%.6f, %.6f, %.6f", mapped[0], mapped[1], mapped[2]);
                continue;
            }
            const NearestResultS& hit = tool.hits.front();
            if (!Registration::acceptMeshHit(*target.cloud, boundaryMark, hit, true)) {
                trace.failure(hit.kind == 0 ? L"[line:%d] vertex projected on outervertex."
                                            : L"[line:%d] vertex projected on outeredge.",
                              __LINE__);
                continue;
            }
            projections[v].valid = true;
            projections[v].point = Point3(hit.point[0], hit.point[1], hit.point[2]);
        }
        SubPolyS rotatedFaces;
        std::vector<Point3> faceRotations;
        if ((status = estimateFaceRotation(cluster, projections, rotatedFaces, faceRotations)) != 0) {
            trace.failure(L"[line:%d] estimateFaceRotation() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        if (!rotatedFaces.mFaceIds.empty()) {
            ShellList split;
            if ((status = PolyHedronOperator::getShells(split.shells, rotatedFaces, false)) != 0) {
                trace.failure(L"[line:%d] getShells() was failed. niStat = %d", __LINE__, status);
                return trace.result(status);
            }
            const PolyShellI* largest = nullptr;
            for (const PolyShellI* s : split.shells)
                if (s && (!largest || s->getNumberOfFaces() > largest->getNumberOfFaces())) largest = s;
            if (largest && largest->getNumberOfFaces() > 0) {
                SubPolyS shellFaces;
                shellFaces.mMasterSP = cluster.mesh;
                for (int k = 0; k < largest->getNumberOfFaces(); ++k) {
                    std::int32_t f = -1;
                    if (!largest->getFace(k, f)) {
                        trace.failure(L"[line:%d] getFace() was failed. niStat = %d", __LINE__,
                                      static_cast<int>(ePolyStepFailed));
                        return trace.result(ePolyStepFailed);
                    }
                    shellFaces.mFaceIds.push_back(f);
                }
                // Faces keep the shell's order, so face k came from cluster
                // face shellFaces.mFaceIds[k].
                compensationMesh.reset(PolyHedronFactory::createPolyHedron(shellFaces, nullptr, false));
                if (!compensationMesh) {
                    trace.failure(L"[line:%d] createPolyHedron() was failed.", __LINE__);
                    return trace.result(ePolyAllocationFailed);
                }
                std::vector<std::int32_t> shellVertices;
                if (!largest->getAllVertices(shellVertices)) {
                    trace.failure(L"[line:%d] getAllVertex() was failed.", __LINE__);
                    return trace.result(ePolyStepFailed);
                }
                Point3 centre(0.0, 0.0, 0.0);
                std::size_t counted = 0;
                for (const std::int32_t v : shellVertices)
                    if (v >= 0 && static_cast<std::size_t>(v) < projections.size() &&
                        projections[static_cast<std::size_t>(v)].valid) {
                        centre = centre + projections[static_cast<std::size_t>(v)].point;
                        ++counted;
                    }
                if (counted) centre = centre / static_cast<double>(counted);
                if ((status = estimateVertexRotation(*compensationMesh, shellFaces.mFaceIds, faceRotations,
                                                     vertexRotations)) != 0) {
                    trace.failure(L"[line:%d] estimateVertexRotation() was failed. niStat = %d", __LINE__, status);
                    return trace.result(status);
                }
                if ((status = getCompensation(*compensationMesh, centre, vertexRotations, list)) != 0) {
                    trace.failure(L"[line:%d] getCompensation() was failed. niStat = %d", __LINE__, status);
                    return trace.result(status);
                }
                // Pull the samples that started on the target back onto it.
                if (!closeSamples.empty() && list.size() >= 4) {
                    if ((status = refreshField(__LINE__)) != 0) return trace.result(status);
                    Point3 ms(0.0, 0.0, 0.0), md(0.0, 0.0, 0.0);
                    for (const int s : closeSamples) {
                        const Point3& p = source.points[static_cast<std::size_t>(s)];
                        Point3 mapped;
                        if (!mapPoint(p, mapped)) {
                            trace.failure(L"[line:%d] evalPoint() was failed.", __LINE__);
                            return trace.result(ePolyDegenerate);
                        }
                        ms = ms + p;
                        md = md + mapped;
                    }
                    const Point3 drift = (ms - md) / static_cast<double>(closeSamples.size());
                    for (DeformCorrespondS& c : list) c.target = c.target + drift;
                }
            }
        }
        if (fitted) radius = std::max(largestRadius, minRadius);
    }

    // 7. Final stage.
    const double scale = settings.rotationScale;
    if (settings.mode == 2) {
        const std::size_t count = std::min(vertexRotations.size(), list.size());
        for (std::size_t i = 0; i < count; ++i) {
            Numerix::Matrix3 r;
            RegistrationOperator::getRotationMatrix(vertexRotations[i], r);
            Point3 rs;
            for (int a = 0; a < 3; ++a)
                rs[a] = r.getElement(a, 0) * list[i].source[0] + r.getElement(a, 1) * list[i].source[1] +
                        r.getElement(a, 2) * list[i].source[2];
            const Point3 c = list[i].target - rs;
            Numerix::Matrix4 inverse;
            getInverseRigidMatrix(r, c, inverse);
            Point3 moved;
            Numerix::MathematicalOperator::movePoint(moved, inverse, list[i].source);
            list[i].target = moved;
        }
    }
    std::vector<Point3>& normalsOut = result.vertexNormals();
    normalsOut.clear();
    if (scale != 1.0 || settings.mode == 2) {
        std::unique_ptr<Flexora::VolumeFunctionI> field;
        if ((status = getVolumeFunction(list, settings, field)) != 0) {
            trace.failure(L"[line:%d] getVolumeFunction() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        std::vector<Point3> faceRotations;
        Point3 centre(0.0, 0.0, 0.0);
        if ((status = estimateFaceRotation(cluster, *field, faceRotations, centre)) != 0) {
            trace.failure(L"[line:%d] estimateFaceRotation() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        std::vector<int> identity(faceRotations.size());
        for (std::size_t f = 0; f < identity.size(); ++f) identity[f] = static_cast<int>(f);
        if ((status = estimateVertexRotation(clusterMesh, identity, faceRotations, vertexRotations)) != 0) {
            trace.failure(L"[line:%d] estimateVertexRotation() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        if (scale != 1.0)
            for (Point3& r : vertexRotations) r = r * scale;
        if ((status = getCompensation(clusterMesh, centre, vertexRotations, list)) != 0) {
            trace.failure(L"[line:%d] getCompensation() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            Point3 normal(0.0, 0.0, 0.0);
            const int st = clusterMesh.getNormalOfVertex(static_cast<std::int32_t>(i), 0, normal);
            if (st != 0) {
                trace.failure(L"[line:%d] getNormalOfVertex( %d ) was failed. niStat = %d", __LINE__,
                              static_cast<int>(i), st);
                normal = Point3(0.0, 0.0, 0.0);
            }
            normalsOut.push_back(normal);
        }
    } else {
        if ((status = fitting(source, target, settings, tools, result)) != 0) {
            trace.failure(L"[line:%d] fitting() was failed. niStat = %d", __LINE__, status);
            return trace.result(status);
        }
        std::vector<std::int32_t> ids;
        source.cloud->getAllIdOfPoint(ids);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Point3 normal(0.0, 0.0, 0.0);
            const std::int32_t v = i < ids.size() ? ids[i] : static_cast<std::int32_t>(i);
            const int st = source.mesh->getNormalOfVertex(v, 0, normal);
            if (st != 0) {
                trace.failure(L"[line:%d] getNormalOfVertex( %d ) was failed. niStat = %d", __LINE__, v, st);
                normal = Point3(0.0, 0.0, 0.0);
            }
            normalsOut.push_back(normal);
        }
    }
    dumpDeformCorrespondences(trace, list, L"result correspondence");
    return trace.result(0);
}

} // namespace Facetta
