// The cluster mesh laid over the source, its vertex clusters, and the groups
// of feature samples that the non-rigid registration fits one by one.
#include "registration/PolyRegistrator.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/RemesherI.h>
#include <facetta/ResultRemeshingI.h>

#include "mesh/TraceScope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTiny = 2.220446049250313e-16;

double squared(const Point3& a, const Point3& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The mesh's faces as ASCII STL between the given snapout lines.
void dumpStl(const TraceScope& trace, const PolyHedronI& mesh, const wchar_t* label) {
    if (!trace.on()) return;
    trace.info(L"--- begin snapout %s ---", label);
    trace.info(L"solid ascii");
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        PolygonFaceS face;
        if (mesh.getPolygonFace(f, face) != 0) continue;
        trace.info(L"  facet normal 0.0, 0.0, 1.0");
        trace.info(L"    outer loop");
        for (int k = 0; k < face.getNumberOfVertex(); ++k) {
            Point3 p;
            mesh.getPointCloudI()->getCoordinatesOfPoint(face[k], p.data(), true);
            trace.info(L"      vertex %.6f %.6f %.6f", p[0], p[1], p[2]);
        }
        trace.info(L"    endloop");
        trace.info(L"  endfacet");
    }
    trace.info(L"endsolid");
    trace.info(L"--- end snapout %s ---", label);
}

} // namespace

MeshedClusterS::~MeshedClusterS() { delete mesh; }

int PolyRegistrator::createMeshedCluster(double edgeLength, const std::vector<int>& samples,
                                         const SourceDataPaketS& source, const RegistratorSettingS& settings,
                                         MeshedClusterS& out) {
    TraceScope trace("Facetta::PolyRegistrator::createMeshedCluster");
    trace.info(L"i_dEdgLen = %.4f", edgeLength);
    out.vertexClusters.clear();
    if (!source.mesh) return trace.result(ePolyBadArgument);
    std::unique_ptr<RemesherI> remesher(createRemesher());
    if (!remesher) return trace.result(ePolyAllocationFailed);
    remesher->setTargetPolygon(source.mesh);
    if (!remesher->setTargetUpperEdgeLength(edgeLength)) {
        trace.failure(L"[line:%d] setTargetUpperEdgeLength() was failed.", __LINE__);
        return trace.result(ePolyBadArgument);
    }
    if (!remesher->setTargetLowerEdgeLength(edgeLength)) {
        trace.failure(L"[line:%d] setTargetLowerEdgeLength() was failed.", __LINE__);
        return trace.result(ePolyBadArgument);
    }
    remesher->setRelaxationWeight(0.8);
    remesher->setCollapseOnFeature(1);
    // This remesher runs only with a diffusion threshold set.
    remesher->setDiffusionThreshold(0.8);
    std::unique_ptr<ResultRemeshingI> remeshed(remesher->execute(nullptr));
    if (!remeshed) {
        trace.failure(L"[line:%d] execute() was failed.", __LINE__);
        return trace.result(ePolyAllocationFailed);
    }
    if (remeshed->getStatus() < 0) {
        trace.failure(L"[line:%d] execute() was failed. niStat = %d", __LINE__, remeshed->getStatus());
        return trace.result(remeshed->getStatus());
    }
    PolyHedronI* raw = nullptr;
    if (!remeshed->getPolyHedron(raw)) {
        trace.failure(L"[line:%d] getPolygon() was failed.", __LINE__);
        return trace.result(ePolyStepFailed);
    }
    std::unique_ptr<PolyHedronI> welded(raw);
    if (!welded) {
        trace.failure(L"[line:%d] iPgnP was nullptr.", __LINE__);
        return trace.result(ePolyStepFailed);
    }

    // Boundary vertices that meet an earlier boundary vertex are welded onto it.
    std::vector<PolyLoopI*> loops;
    welded->getOutLoops(loops);
    std::vector<Point3> seenPoints;
    std::vector<std::int32_t> seenIds;
    for (PolyLoopI* loop : loops) {
        std::vector<std::int32_t> ids;
        if (loop) loop->getVertexIds(ids);
        for (const std::int32_t v : ids) {
            Point3 p;
            const int st = welded->getPointCloudI()->getCoordinatesOfPoint(v, p.data(), true);
            if (st != 0) {
                trace.failure(L"getCoordinatesOfPoint() was failed. niIst = %d.", st);
                continue;
            }
            for (std::size_t k = 0; k < seenPoints.size(); ++k) {
                if (!(squared(p, seenPoints[k]) < 0.0001) || seenIds[k] == v) continue;
                std::vector<std::int32_t> faces;
                const int fs = welded->getAdjacentFacesOfVertex(v, faces);
                if (fs != 0) {
                    trace.failure(L"getAdjacentFacesOfVertex() was failed. niIst = %d.", fs);
                    continue;
                }
                for (const std::int32_t f : faces) {
                    const int rs = welded->replaceVertexOfFace(f, v, seenIds[k]);
                    if (rs != 0) trace.failure(L"replaceVertexOfFace() was failed. niIst = %d.", rs);
                }
                break;
            }
            seenPoints.push_back(p);
            seenIds.push_back(v);
        }
    }
    for (PolyLoopI* loop : loops) delete loop;

    delete out.mesh;
    out.mesh = PolyHedronFactory::createNonHomeomorphicPolyHedron(*welded, nullptr, true);
    if (!out.mesh) {
        trace.failure(L"[line:%d] createNonHomeomorphicPolyHedron() was failed.", __LINE__);
        return trace.result(ePolyAllocationFailed);
    }
    PolyHedronI& mesh = *out.mesh;
    const PointCloudI& cloud = *mesh.getPointCloudI();
    const int faceCount = mesh.getNumberOfFaces();
    out.faceFrames.assign(static_cast<std::size_t>(std::max(0, faceCount)), ClusterFaceS{});
    for (std::int32_t f = 0; f < faceCount; ++f) {
        ClusterFaceS& frame = out.faceFrames[static_cast<std::size_t>(f)];
        if (mesh.getNormalOfFace(f, frame.normal, nullptr) != 0) frame.normal = Point3(0.0, 0.0, 0.0);
        PolygonFaceS face;
        if (mesh.getPolygonFace(f, face) != 0) continue;
        std::array<Point3, 3> p;
        bool read = true;
        for (int k = 0; k < 3; ++k) read = read && cloud.getCoordinatesOfPoint(face[k], p[static_cast<std::size_t>(k)].data(), true) == 0;
        if (!read) continue;
        frame.centroid = (p[0] + p[1] + p[2]) / 3.0;
        frame.e0 = p[1] - p[0];
        frame.e1 = p[2] - p[1];
        frame.e2 = p[0] - p[2];
        Point3 n = frame.e0.cross(frame.e1);
        const double len = n.length();
        if (len >= kTiny) n = n / len;
        frame.normal = n;
    }
    dumpStl(trace, mesh, L"compensation mesh");
    if (faceCount <= 0) {
        trace.failure(L"[line:%d] no face included.", __LINE__);
        return trace.result(ePolyStepFailed);
    }

    // Every sample joins its nearest cluster-mesh vertex (lowest id on ties).
    const int n = cloud.getNumberOfEffectivePoints();
    out.vertexClusters.assign(static_cast<std::size_t>(std::max(0, n)), ClusterVertexS{});
    std::vector<Point3> vertices(static_cast<std::size_t>(std::max(0, n)));
    for (std::int32_t v = 0; v < n; ++v) {
        const int st = cloud.getCoordinatesOfPoint(v, vertices[static_cast<std::size_t>(v)].data(), true);
        if (st != 0) {
            trace.failure(L"[line:%d] getCoordinatesOfPoint() was failed. niStat = %d", __LINE__, st);
            return trace.result(st);
        }
    }
    for (const int j : samples) {
        if (j < 0 || static_cast<std::size_t>(j) >= source.points.size()) return trace.result(ePolyBadArgument);
        const Point3& q = source.points[static_cast<std::size_t>(j)];
        std::size_t best = 0;
        double bestDistance = 0.0;
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            const double d = squared(q, vertices[v]);
            if (v == 0 || d < bestDistance) {
                best = v;
                bestDistance = d;
            }
        }
        if (vertices.empty()) break;
        ClusterVertexS& cluster = out.vertexClusters[best];
        cluster.members.push_back(j);
        if (source.curvatures[static_cast<std::size_t>(j)] > settings.featureCurvature) ++cluster.featureCount;
    }
    for (ClusterVertexS& c : out.vertexClusters) c.valid = !c.members.empty();
    return trace.result(0);
}

int PolyRegistrator::getVertexClusterGroups(const MeshedClusterS& cluster, const std::vector<int>& features,
                                            double& radius, const SourceDataPaketS& source,
                                            const RegistratorSettingS&, std::vector<ClusterGroupS>& groups) {
    TraceScope trace("Facetta::PolyRegistrator::getVertexClusterGroups");
    groups.clear();
    if (features.empty()) {
        trace.failure(L"no feature point.");
        return trace.result(ePolyDegenerate);
    }
    if (!cluster.mesh) return trace.result(ePolyBadArgument);
    for (const int f : features)
        if (f < 0 || static_cast<std::size_t>(f) >= source.points.size()) return trace.result(ePolyBadArgument);
    auto pointOf = [&](int sample) -> const Point3& { return source.points[static_cast<std::size_t>(sample)]; };

    struct Seed {
        Point3 centroid;
        std::vector<int> members;
        int centre = 0;
    };
    auto seedWith = [&](double r) {
        std::vector<Seed> seeds;
        for (const int f : features) {
            bool apart = true;
            for (const Seed& s : seeds)
                if (!(squared(pointOf(f), pointOf(s.centre)) > r * r)) {
                    apart = false;
                    break;
                }
            if (apart || seeds.empty()) seeds.push_back(Seed{pointOf(f), {}, f});
        }
        return seeds;
    };
    // Halving cannot give more seeds than there are distinct feature points:
    // with fewer than four of them, stop there and go on with what was found.
    std::vector<int> distinct;
    for (const int f : features) {
        if (distinct.size() == 4) break;
        bool fresh = true;
        for (const int d : distinct) fresh = fresh && squared(pointOf(f), pointOf(d)) > 0.0;
        if (fresh) distinct.push_back(f);
    }
    const std::size_t reachable = distinct.size();
    if (!(radius >= 0.0) || !std::isfinite(radius)) radius = 0.0;
    std::vector<Seed> seeds = seedWith(radius);
    while (seeds.size() <= 3 && seeds.size() < reachable) {
        radius /= 2.0;
        seeds = seedWith(radius);
    }

    for (int pass = 0; pass < 30; ++pass) {
        for (Seed& s : seeds) s.members.clear();
        for (const int f : features) {
            std::size_t best = 0;
            double bestDistance = 0.0;
            for (std::size_t k = 0; k < seeds.size(); ++k) {
                const double d = squared(pointOf(f), pointOf(seeds[k].centre));
                if (k == 0 || d < bestDistance) {
                    best = k;
                    bestDistance = d;
                }
            }
            seeds[best].members.push_back(f);
        }
        for (Seed& s : seeds) {
            if (s.members.empty()) continue;
            Point3 sum(0.0, 0.0, 0.0);
            for (const int m : s.members) sum = sum + pointOf(m);
            s.centroid = sum / static_cast<double>(s.members.size());
            double bestDistance = 0.0;
            for (std::size_t k = 0; k < s.members.size(); ++k) {
                const double d = squared(pointOf(s.members[k]), s.centroid);
                if (k == 0 || d < bestDistance) {
                    s.centre = s.members[k];
                    bestDistance = d;
                }
            }
        }
    }

    const PolyHedronI& mesh = *cluster.mesh;
    const int n = mesh.getPointCloudI()->getNumberOfEffectivePoints();
    std::vector<Point3> vertices(static_cast<std::size_t>(std::max(0, n)));
    for (std::int32_t v = 0; v < n; ++v) {
        const int st = mesh.getPointCloudI()->getCoordinatesOfPoint(v, vertices[static_cast<std::size_t>(v)].data(), true);
        if (st != 0) {
            trace.failure(L"[line:%d] getCoordinatesOfPoint() was failed. niStat = %d", __LINE__, st);
            return trace.result(st);
        }
    }
    auto featureCountOf = [&](std::size_t v) {
        return v < cluster.vertexClusters.size() ? cluster.vertexClusters[v].featureCount : 0;
    };
    groups.resize(seeds.size());
    for (std::size_t v = 0; v < vertices.size(); ++v)
        for (std::size_t k = 0; k < seeds.size(); ++k)
            if (squared(vertices[v], pointOf(seeds[k].centre)) < radius * radius) {
                groups[k].vertices.push_back(static_cast<int>(v));
                groups[k].weight += featureCountOf(v);
            }
    for (std::size_t k = 0; k < groups.size(); ++k) {
        ClusterGroupS& g = groups[k];
        std::int32_t around = -1;
        if (g.vertices.size() == 1) {
            around = g.vertices[0];
        } else if (g.vertices.empty() && !vertices.empty()) {
            std::size_t best = 0;
            double bestDistance = 0.0;
            for (std::size_t v = 0; v < vertices.size(); ++v) {
                const double d = squared(vertices[v], pointOf(seeds[k].centre));
                if (v == 0 || d < bestDistance) {
                    best = v;
                    bestDistance = d;
                }
            }
            g.vertices.push_back(static_cast<int>(best));
            around = static_cast<std::int32_t>(best);
        }
        if (around < 0) continue;
        std::vector<std::int32_t> neighbours;
        const int st = mesh.getAdjacentVerticesOfVertex(around, neighbours);
        if (st != 0) return trace.result(st);
        for (const std::int32_t w : neighbours) g.vertices.push_back(w);
    }
    if (trace.on()) {
        trace.info(L"--- begin snapout vertex cluster groups ---");
        for (std::size_t k = 0; k < groups.size(); ++k) {
            trace.info(L"--- begin snapout group %d members ---", static_cast<int>(k));
            for (const int v : groups[k].vertices)
                if (v >= 0 && static_cast<std::size_t>(v) < vertices.size())
                    trace.info(L"%.6f, %.6f, %.6f", vertices[static_cast<std::size_t>(v)][0],
                               vertices[static_cast<std::size_t>(v)][1], vertices[static_cast<std::size_t>(v)][2]);
            trace.info(L"--- end snapout group %d members ---", static_cast<int>(k));
        }
        trace.info(L"--- end snapout vertex cluster groups ---");
    }
    return trace.result(0);
}

void PolyRegistrator::getClusterGroupRadius(const Pairs& pairs, double& radius) {
    TraceScope trace("Facetta::PolyRegistrator::getClusterGroupRadius");
    Point3 lo(0.0, 0.0, 0.0), hi(0.0, 0.0, 0.0);
    bool any = false;
    for (const Registration::CorrespondS& c : pairs) {
        if (!c.isValid || !c.sourcePoint) continue;
        const Point3& p = *c.sourcePoint;
        for (int a = 0; a < 3; ++a) {
            lo[a] = any ? std::min(lo[a], p[a]) : p[a];
            hi[a] = any ? std::max(hi[a], p[a]) : p[a];
        }
        any = true;
    }
    std::array<double, 3> edges = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    trace.info(L"box edge length = %.4f, %.4f, %.4f", edges[0], edges[1], edges[2]);
    std::sort(edges.begin(), edges.end());
    radius = edges[1] / 3.0;
    trace.info(L"o_dClstrGrpRad = %.4f", radius);
}

} // namespace Facetta
