// UV faces of a region of a parameterised mesh: the region's border vertices
// keep given UV points, the others follow by Floater's mean-value coordinates.
#include <facetta/PolyHedronOperator.h>

#include <facetta/EPolyReturn.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/SubPolyS.h>

#include <numerix/LoggerI.h>

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <cmath>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace Facetta {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

double angleBetween(const Point3& x, const Point3& y) { return std::atan2(x.cross(y).length(), x.dot(y)); }

// Position of id among the first three ids of a face record; -1 when absent.
int cornerOf(const PolygonFaceS& face, std::int32_t id) {
    for (int c = 0; c < 3; ++c)
        if (face[c] == id) return c;
    return -1;
}

// The ring of a free vertex from its first fan: one vertex per fan face, the
// corner before the centre in the first face, then the corner after the last
// ring vertex in each further face.
void ringOf(const PolyHedronI& mesh, std::int32_t centre, const std::vector<std::int32_t>& fan,
            std::vector<std::int32_t>& ring) {
    ring.clear();
    if (fan.empty()) return;
    const PolygonFaceS* first = mesh.getPointerOfFace(fan.front());
    if (!first) return;
    const int c = cornerOf(*first, centre);
    if (c < 0) return;
    ring.push_back((*first)[(c + 2) % 3]);
    for (std::size_t k = 1; k < fan.size(); ++k) {
        const PolygonFaceS* face = mesh.getPointerOfFace(fan[k]);
        if (!face) continue;
        const int last = cornerOf(*face, ring.back());
        if (last >= 0) ring.push_back((*face)[(last + 1) % 3]);
    }
}

} // namespace

int PolyHedronOperator::PolyMVCUVFaceCreator(
    const std::vector<std::pair<std::int32_t, Numerix::PointT<double, 2>>>& constraints, SubPolyS& region) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHedronOperator::PolyMVCUVFaceCreator");
    if (trace) {
        logger.printLine(eLogLevelInfo, L"enter PolyHedronOperator::PolyMVCUVFaceCreator: %d constraint, %d faces",
                         static_cast<int>(constraints.size()), static_cast<int>(region.mFaceIds.size()));
        for (std::size_t k = 0; k < constraints.size(); ++k)
            logger.printLine(eLogLevelDetail2, L"i_constraint[%d] vid= %d (%g %g)", static_cast<int>(k),
                             constraints[k].first, constraints[k].second[0], constraints[k].second[1]);
    }
    PolyHedronI* mesh = region.mMasterSP;
    auto* uvMesh = mesh && mesh->isParameterized() ? dynamic_cast<ParameterizedPolyHedronI*>(mesh) : nullptr;
    if (!uvMesh) {
        logger.printLine(eLogLevelError, L"PolyHedronOperator::PolyMVCUVFaceCreator: hasUV() = flase!!");
        return ePolyBadArgument;
    }
    PolyHedronI* uvSide = uvMesh->getUVPolyHedron();

    // Free vertices: the region's corners that are not constrained.
    std::unordered_set<std::int32_t> constrained;
    for (const auto& c : constraints) constrained.insert(c.first);
    std::unordered_set<std::int32_t> freeSet;
    for (std::int32_t f : region.mFaceIds) {
        const PolygonFaceS* face = mesh->isEffectiveFace(f) ? mesh->getPointerOfFace(f) : nullptr;
        if (!face) {
            logger.printLine(eLogLevelError, L"PolyHedronOperator::PolyMVCUVFaceCreator: invalid face %d", f);
            return ePolyBadArgument;
        }
        for (int c = 0; c < 3; ++c)
            if (!constrained.count((*face)[c])) freeSet.insert((*face)[c]);
    }
    const std::vector<std::int32_t> freeVertices(freeSet.begin(), freeSet.end());
    const int m = static_cast<int>(freeVertices.size());
    const int n = m + static_cast<int>(constraints.size());
    std::unordered_map<std::int32_t, int> variable;
    for (int k = 0; k < m; ++k) variable.emplace(freeVertices[static_cast<std::size_t>(k)], k);
    for (std::size_t k = 0; k < constraints.size(); ++k)
        variable.emplace(constraints[k].first, m + static_cast<int>(k));

    // Rows of the free vertices: x_k = sum of w_j / W x(u_j). Every free vertex
    // needs a closed ring of known variables; otherwise a lookup would tie it
    // to an unrelated variable, so nothing is created.
    std::vector<Eigen::Triplet<double>> triplets;
    triplets.reserve(static_cast<std::size_t>(6 * m) + constraints.size());
    std::vector<std::vector<std::int32_t>> fans;
    std::vector<bool> closed;
    std::vector<std::int32_t> ring;
    std::vector<double> weights;
    for (int k = 0; k < m; ++k) {
        const std::int32_t v = freeVertices[static_cast<std::size_t>(k)];
        triplets.emplace_back(k, k, -1.0);
        mesh->getAdjacentFacesOfVertex(v, fans, nullptr, false, &closed);
        if (fans.empty() || !closed.front()) {
            logger.printLine(eLogLevelFailure,
                             L"PolyHedronOperator::PolyMVCUVFaceCreator: free vertex %d lies on a border", v);
            return ePolyStepFailed;
        }
        ringOf(*mesh, v, fans.front(), ring);
        const double* centre = mesh->getPointerOfPoint(v);
        const Point3 p0(centre[0], centre[1], centre[2]);
        std::vector<Point3> edges;
        for (std::int32_t u : ring) {
            if (!variable.count(u)) {
                logger.printLine(eLogLevelFailure,
                                 L"PolyHedronOperator::PolyMVCUVFaceCreator: ring vertex %d of %d is neither free "
                                 L"nor constrained",
                                 u, v);
                return ePolyStepFailed;
            }
            const double* q = mesh->getPointerOfPoint(u);
            edges.emplace_back(q[0] - p0[0], q[1] - p0[1], q[2] - p0[2]);
        }
        const std::size_t K = ring.size();
        weights.assign(K, 0.0);
        double sum = 0.0;
        for (std::size_t j = 0; j < K; ++j) {
            const double a = angleBetween(edges[(j + K - 1) % K], edges[j]);
            const double b = angleBetween(edges[j], edges[(j + 1) % K]);
            weights[j] = (std::tan(b / 2.0) + std::tan(a / 2.0)) / edges[j].length();
            sum += weights[j];
        }
        if (K < 3 || !std::isfinite(sum) || !(sum > 0.0)) {
            logger.printLine(eLogLevelFailure,
                             L"PolyHedronOperator::PolyMVCUVFaceCreator: degenerate ring of free vertex %d", v);
            return ePolyStepFailed;
        }
        for (std::size_t j = 0; j < K; ++j) triplets.emplace_back(k, variable.at(ring[j]), weights[j] / sum);
    }
    for (std::size_t k = 0; k < constraints.size(); ++k)
        triplets.emplace_back(m + static_cast<int>(k), m + static_cast<int>(k), 1.0);
    if (trace)
        for (std::size_t t = 0; t < triplets.size(); ++t)
            logger.printLine(eLogLevelDetail2, L"triplet[%d %d]= %g", static_cast<int>(triplets[t].row()),
                             static_cast<int>(triplets[t].col()), triplets[t].value());

    std::vector<std::int32_t> uvVertices(static_cast<std::size_t>(n), -1);
    if (m > 0) {
        Eigen::SparseMatrix<double> a(n, n);
        a.setFromTriplets(triplets.begin(), triplets.end());
        a.makeCompressed();
        Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> solver;
        solver.analyzePattern(a);
        solver.factorize(a);
        if (solver.info() != Eigen::Success) {
            logger.printLine(eLogLevelError, L"PolyMVCUVFaceCreator->Eigen::SparseLU: status= %d",
                             static_cast<int>(solver.info()));
            return ePolyDegenerate;
        }
        Eigen::MatrixXd b = Eigen::MatrixXd::Zero(n, 2);
        for (std::size_t k = 0; k < constraints.size(); ++k) {
            b(m + static_cast<int>(k), 0) = constraints[k].second[0];
            b(m + static_cast<int>(k), 1) = constraints[k].second[1];
        }
        if (trace)
            for (int r = 0; r < n; ++r) logger.printLine(eLogLevelDetail2, L"bMtx[%d]= %g %g", r, b(r, 0), b(r, 1));
        const Eigen::MatrixXd x = solver.solve(b);
        if (trace)
            for (int r = 0; r < m; ++r) logger.printLine(eLogLevelDetail2, L"xMtx[%d]= %g %g", r, x(r, 0), x(r, 1));
        if (solver.info() != Eigen::Success || !x.topRows(m).allFinite()) {
            logger.printLine(eLogLevelFailure, L"PolyHedronOperator::PolyMVCUVFaceCreator: no finite solution");
            return ePolyStepFailed;
        }
        for (int k = 0; k < m; ++k) {
            const Point2 uv(x(k, 0), x(k, 1));
            std::int32_t id = -1;
            if (uvMesh->createUVVertex(freeVertices[static_cast<std::size_t>(k)], uv, id, -1) != 0 || id < 0) {
                logger.printLine(eLogLevelFailure,
                                 L"PolyHedronOperator::PolyMVCUVFaceCreator: UV vertex of %d not created",
                                 freeVertices[static_cast<std::size_t>(k)]);
                return ePolyStepFailed;
            }
            uvVertices[static_cast<std::size_t>(k)] = id;
            if (trace) logger.printLine(eLogLevelDetail2, L" UVvtx[%d] vid= %d (%g %g)", k, id, uv[0], uv[1]);
        }
    }

    // A constraint reuses a UV vertex of its vertex standing exactly at its point.
    std::unordered_set<std::int32_t> existing;
    Point3 at;
    for (std::size_t k = 0; k < constraints.size(); ++k) {
        const std::int32_t v = constraints[k].first;
        const Point2& q = constraints[k].second;
        std::int32_t id = -1;
        uvMesh->getUVVertexIds(v, existing);
        for (std::int32_t u : existing)
            if (uvSide->getCoordinatesOfPoint(u, at) == 0 && at[0] == q[0] && at[1] == q[1]) {
                id = u;
                break;
            }
        if (id < 0 && (uvMesh->createUVVertex(v, q, id, -1) != 0 || id < 0)) {
            logger.printLine(eLogLevelFailure, L"PolyHedronOperator::PolyMVCUVFaceCreator: UV vertex of %d not created",
                             v);
            return ePolyStepFailed;
        }
        uvVertices[static_cast<std::size_t>(m) + k] = id;
    }
    if (trace) {
        std::wostringstream text;
        text << L"vIdxMap= {";
        for (const auto& [v, index] : variable) text << L" (" << v << L" " << index << L")";
        text << L" }";
        logger.printLine(eLogLevelDetail2, L"%s", text.str().c_str());
        for (int r = 0; r < n; ++r) {
            const std::int32_t u = uvVertices[static_cast<std::size_t>(r)];
            uvSide->getCoordinatesOfPoint(u, at);
            logger.printLine(eLogLevelDetail2, L"uvVertices[%d] v%d (%g %g)", r, u, at[0], at[1]);
        }
    }

    int status = ePolySuccess;
    for (std::int32_t f : region.mFaceIds) {
        const PolygonFaceS face = *mesh->getPointerOfFace(f);
        std::vector<std::int32_t> uv(3);
        for (int c = 0; c < 3; ++c)
            uv[static_cast<std::size_t>(c)] = uvVertices[static_cast<std::size_t>(variable.at(face[c]))];
        const std::int32_t uvFace = uvMesh->getUVFaceId(f);
        if (uvFace < 0) {
            std::int32_t created = -1;
            if (uvMesh->createUVFace(uv, f, &created, -1) < 0) status = ePolyStepFailed;
            if (trace)
                logger.printLine(eLogLevelDetail2, L" createUVFace for f%d(%d %d %d). uv(%d %d %d), fid= %d", f,
                                 face[0], face[1], face[2], uv[0], uv[1], uv[2], created);
            continue;
        }
        // Rewritten in place: the UV face keeps its id and becomes (u0, u1, u2, u2).
        for (int c = 0; c < 3; ++c)
            if (uvSide->setVertexOfFace(uvFace, c, uv[static_cast<std::size_t>(c)]) != 0) status = ePolyStepFailed;
        const PolygonFaceS* record = uvSide->getPointerOfFace(uvFace);
        if (record && !record->isTriangle() && uvSide->setVertexOfFace(uvFace, 3, uv[2]) != 0)
            status = ePolyStepFailed;
        // A corner written over while its id still stood elsewhere in the face
        // lost the face from its incidence list; setting each corner again
        // restores it.
        for (int c = 0; c < 3; ++c) uvSide->setVertexOfFace(uvFace, c, uv[static_cast<std::size_t>(c)]);
        if (trace)
            logger.printLine(eLogLevelDetail2, L" modefy UVFace for f%d(%d %d %d). uv(%d %d %d), fid= %d", f, face[0],
                             face[1], face[2], uv[0], uv[1], uv[2], uvFace);
    }
    return status;
}

} // namespace Facetta
