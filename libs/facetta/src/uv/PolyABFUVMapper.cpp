// Angle-based flattening (ABF++ form): Newton steps on the corner angles under
// triangle, planarity and length constraints, then a layout from the angles.
#include "uv/PolyABFUVMapper.h"

#include "mesh/PolyResultUVMapping.h"
#include "uv/UVLayoutSupport.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_set>

namespace Facetta {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
constexpr const wchar_t* kExecuteKey = L"Facetta::PolyABFUVMapper::execute";
constexpr const wchar_t* kComputeKey = L"Facetta::PolyABFUVMapper::computeUnwarpByABF";

struct Corner {
    std::int32_t face;  // face index
    int corner;         // 0..2
};
using Row = std::vector<std::pair<std::int32_t, double>>;  // (angle or face index, value)

// Ids in [min, max] to positions, -1 where no entry has the id.
class IndexTable {
public:
    bool build(const std::vector<std::int32_t>& ids) {
        if (ids.empty()) return false;
        const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
        if (*hi - *lo < 1) return false;
        m_min = *lo;
        m_table.assign(static_cast<std::size_t>(*hi - *lo) + 1, -1);
        for (std::size_t k = 0; k < ids.size(); ++k)
            m_table[static_cast<std::size_t>(ids[k] - m_min)] = static_cast<std::int32_t>(k);
        return true;
    }
    std::int32_t operator()(std::int32_t id) const {
        if (id < m_min || id - m_min >= static_cast<std::int64_t>(m_table.size())) return -1;
        return m_table[static_cast<std::size_t>(id - m_min)];
    }

private:
    std::int32_t m_min = 0;
    std::vector<std::int32_t> m_table;
};

class Solver {
public:
    Solver(LoggerI& logger, bool trace) : m_logger(logger), m_trace(trace) {}

    int run(const SubPolyS& region, int maxIteration, std::vector<std::int32_t>& vertexIds, std::vector<Point2>& uv,
            double& scale, std::size_t& storedPairs, int& steps) {
        if (region.mFaceIds.empty()) return ePolyBadArgument;
        if (const int s = PolyHedronOperator::getVerticesIncludedInFaces(region, vertexIds); s < 0) return s;
        if (!m_vertexIndex.build(vertexIds)) return ePolyBadArgument;
        if (!m_faceIndex.build(region.mFaceIds)) return ePolyBadArgument;
        const PolyHedronI& mesh = *region.mMasterSP;
        m_nF = static_cast<std::int32_t>(region.mFaceIds.size());
        m_faceIds = &region.mFaceIds;

        std::unordered_set<std::int32_t> exterior;
        if (const int s = PolyHedronOperator::getExteriorVertices(region, exterior); s < 0) return s;
        const std::size_t nV = vertexIds.size();
        m_interior.assign(nV, -1);
        m_interiorVertex.clear();
        for (std::size_t k = 0; k < nV; ++k)
            if (!exterior.count(vertexIds[k])) {
                m_interior[k] = static_cast<std::int32_t>(m_interiorVertex.size());
                m_interiorVertex.push_back(static_cast<std::int32_t>(k));
            }
        m_I = static_cast<std::int32_t>(m_interiorVertex.size());

        // Corners of every vertex in its incident region faces.
        m_ring.assign(nV, {});
        std::vector<std::int32_t> incident;
        for (std::size_t k = 0; k < nV; ++k) {
            if (const int s = mesh.getAdjacentFacesOfVertex(vertexIds[k], incident); s < 0) {
                m_logger.printLine(eLogLevelFailure, L"[line:%d] getAdjacentFacesOfVertex() was failed.", __LINE__);
                return s;
            }
            for (std::int32_t f : incident) {
                const PolygonFaceS* record = mesh.getPointerOfFace(f);
                if (!record) return ePolyBadArgument;
                int corner = -1;
                for (int c = 0; c < record->getNumberOfVertex() && corner < 0; ++c)
                    if ((*record)[c] == vertexIds[k]) corner = c;
                if (corner < 0) return ePolyBadArgument;
                const std::int32_t index = m_faceIndex(f);
                if (index >= 0 && region.mFaceIds[static_cast<std::size_t>(index)] == f)
                    m_ring[k].push_back({index, corner});
            }
        }

        // 3D angles, face by face.
        m_faces.assign(static_cast<std::size_t>(m_nF), {});
        std::vector<double> angle3(3 * static_cast<std::size_t>(m_nF));
        for (std::int32_t f = 0; f < m_nF; ++f) {
            const PolygonFaceS* record = mesh.getPointerOfFace(region.mFaceIds[static_cast<std::size_t>(f)]);
            if (!record || !record->isTriangle()) return ePolyBadArgument;
            Point3 p[3];
            for (int c = 0; c < 3; ++c) {
                m_faces[f][c] = m_vertexIndex((*record)[c]);
                const double* q = mesh.getPointerOfPoint((*record)[c]);
                if (!q || m_faces[f][c] < 0) return ePolyBadArgument;
                p[c] = Point3(q);
            }
            for (int c = 0; c < 2; ++c) {
                Point3 a = p[(c + 1) % 3] - p[c], b = p[(c + 2) % 3] - p[c];
                const double la = a.length(), lb = b.length();
                if (!(la > 0.0) || !(lb > 0.0)) return ePolyDegenerate;
                angle3[3 * f + c] = std::acos(std::clamp(a.dot(b) / (la * lb), -1.0, 1.0));
            }
            angle3[3 * f + 2] = M_PI - angle3[3 * f] - angle3[3 * f + 1];
            for (int c = 0; c < 3; ++c)
                if (!(angle3[3 * f + c] > 0.0)) return ePolyDegenerate;
        }

        // Targets: interior angles scaled to sum to 2 pi around the vertex.
        m_beta = angle3;
        for (std::int32_t t = 0; t < m_I; ++t) {
            const auto& ring = m_ring[static_cast<std::size_t>(m_interiorVertex[static_cast<std::size_t>(t)])];
            double sum = 0.0;
            for (const Corner& c : ring) sum += angle3[3 * c.face + c.corner];
            for (const Corner& c : ring) m_beta[3 * c.face + c.corner] *= 2.0 * M_PI / sum;
        }
        const std::size_t nA = m_beta.size();
        m_weight.resize(nA);
        for (std::size_t a = 0; a < nA; ++a) m_weight[a] = 1.0 / (m_beta[a] * m_beta[a]);

        const std::size_t size = 4 * static_cast<std::size_t>(m_nF) + 2 * static_cast<std::size_t>(m_I);
        m_x.assign(size, 0.0);
        std::copy(m_beta.begin(), m_beta.end(), m_x.begin());
        if (m_trace) {
            m_logger.printLine(eLogLevelInfo, L"--- begin snapout neighbor info. ---");
            for (std::size_t k = 0; k < nV; ++k) {
                m_logger.printLine(eLogLevelInfo, L"\tvertex id:%d, number of adjacent face:%d", vertexIds[k],
                                   static_cast<int>(m_ring[k].size()));
                for (const Corner& c : m_ring[k])
                    m_logger.printLine(eLogLevelInfo, L"\t\tface id:%d in face index:%d, post:%d pre:%d",
                                       region.mFaceIds[static_cast<std::size_t>(c.face)], c.corner, (c.corner + 1) % 3,
                                       (c.corner + 2) % 3);
            }
            m_logger.printLine(eLogLevelInfo, L"--- end snapout neighbor info ---");
            dumpTriples(L"3D Angles", angle3);
            dumpTriples(L"2D Angles", m_beta);
            dumpTriples(L"weight vector", m_weight);
            dumpTriples(L"X vector", m_x);
        }
        double previousNorm = std::numeric_limits<double>::max();

        for (int k = 0; k < maxIteration; ++k) {
            if (m_trace) m_logger.printLine(eLogLevelInfo, L"begin iteration %d.", k);
            buildJ2();
            gradient();
            if (m_trace) {
                dumpState(L"angle infomations", m_x);
                dumpState(L"Gradient F", m_g);
            }
            double maxAngle = 0.0, lambdaNorm = 0.0;
            for (std::size_t a = 0; a < nA; ++a) maxAngle = std::max(maxAngle, std::fabs(m_g[a]));
            for (std::size_t a = nA; a < size; ++a) lambdaNorm += std::fabs(m_g[a]);
            if (m_trace) {
                // E and the multiplier sums lambda * C of the Lagrangian.
                double e = 0.0, cTri = 0.0, cPlan = 0.0, cLen = 0.0;
                for (std::size_t a = 0; a < nA; ++a) e += m_weight[a] * (m_x[a] - m_beta[a]) * (m_x[a] - m_beta[a]);
                for (std::size_t f = 0; f < static_cast<std::size_t>(m_nF); ++f) cTri += m_x[nA + f] * m_g[nA + f];
                const std::size_t base = nA + static_cast<std::size_t>(m_nF), len = static_cast<std::size_t>(m_I);
                for (std::size_t t = 0; t < len; ++t)
                    cPlan += m_x[base + t] * m_g[base + t], cLen += m_x[base + len + t] * m_g[base + len + t];
                m_logger.printLine(eLogLevelInfo, L"valE:%.12f", e);
                m_logger.printLine(eLogLevelInfo, L"CTri:%.12f", cTri);
                m_logger.printLine(eLogLevelInfo, L"CPlan:%.12f", cPlan);
                m_logger.printLine(eLogLevelInfo, L"CLen:%.12f", cLen);
                m_logger.printLine(eLogLevelInfo, L"valF:%.12f", e + cTri + cPlan + cLen);
                m_logger.printLine(eLogLevelInfo, L"max delta angle:%.12f", maxAngle);
                m_logger.printLine(eLogLevelInfo, L"normal of lambdas:%.12f", lambdaNorm);
            }
            if (k > 0 && maxAngle < 0.001) {
                if (m_trace) m_logger.printLine(eLogLevelInfo, L"converged.");
                break;
            }
            bool abort = false;
            if (k > 0 && maxAngle < 0.1) {
                if (m_trace) m_logger.printLine(eLogLevelInfo, L"asymptote normal of angles.");
                abort = lambdaNorm > previousNorm;
            } else if (previousNorm < 0.01) {
                if (m_trace) m_logger.printLine(eLogLevelInfo, L"asymptote normal of lambdas.");
                abort = lambdaNorm > previousNorm;
            }
            if (abort) {
                if (m_trace) m_logger.printLine(eLogLevelInfo, L"abort.");
                m_x = m_previousX;
                break;
            }
            previousNorm = lambdaNorm;

            if (const int s = step(storedPairs); s < 0) return s;
            ++steps;
            // A decreasing angle goes at most half way down to 0.001. An
            // angle already at or below that (a sliver) goes at most half way
            // down to 0: measured against 0.001 the factor would turn
            // negative and reverse the whole step.
            double v = 1.0;
            for (std::size_t a = 0; a < nA; ++a) {
                const double d = m_delta[a];
                if (!(d >= 0.0)) {
                    const double floor = m_x[a] > 0.001 ? 0.001 : 0.0;
                    const double limit = 0.5 * (floor - m_x[a]) / d;
                    if (std::isfinite(limit)) v = std::min(v, limit);
                }
            }
            if (m_trace) m_logger.printLine(eLogLevelInfo, L"deceleration coefficient:%.12f", v);
            m_previousX = m_x;
            double largest = 0.0;
            for (std::size_t a = 0; a < size; ++a) {
                m_delta[a] *= v;
                m_x[a] += m_delta[a];
                largest = std::max(largest, std::fabs(m_delta[a]));
            }
            if (m_trace) m_logger.printLine(eLogLevelInfo, L"maximum value in cSlvVctr:%.12f", largest);
            if (largest < 1e-6) {
                if (m_trace) m_logger.printLine(eLogLevelInfo, L"converged.");
                break;
            }
        }

        if (const int s = layout(nV, uv); s < 0) return s;
        // A layout that folds over itself is no parameterisation: fail rather
        // than hand it out as a success.
        if (!UVLayout::isUnfolded(uv, m_faces)) return ePolyDegenerate;
        if (m_trace) {
            m_logger.printLine(eLogLevelInfo, L"--- begin snapout UV points ---");
            for (const Point2& p : uv) m_logger.printLine(eLogLevelInfo, L"%.6f, %.6f", p[0], p[1]);
            m_logger.printLine(eLogLevelInfo, L"--- end snapout UV points ---");
            m_logger.printLine(eLogLevelInfo, L"--- begin snapout as obj file ---");
            for (const Point2& p : uv) m_logger.printLine(eLogLevelInfo, L"v %.6f %.6f 0.0", p[0], p[1]);
            for (const auto& f : m_faces) m_logger.printLine(eLogLevelInfo, L"f %d %d %d", f[0] + 1, f[1] + 1, f[2] + 1);
            m_logger.printLine(eLogLevelInfo, L"--- end snapout as obj file ---");
        }
        UVLayout::Extent extent;
        scale = UVLayout::normalize(uv, extent);
        return 0;
    }

private:
    // Three values per line, then the remainder, between begin and end lines.
    void dumpTriples(const wchar_t* name, const std::vector<double>& values) {
        m_logger.printLine(eLogLevelInfo, L"--- begin snapout %s. size:%d ---", name, static_cast<int>(values.size()));
        std::size_t k = 0;
        for (; k + 3 <= values.size(); k += 3)
            m_logger.printLine(eLogLevelInfo, L"%.6f\t%.6f\t%.6f", values[k], values[k + 1], values[k + 2]);
        for (; k < values.size(); ++k) m_logger.printLine(eLogLevelInfo, L"%.6f\t", values[k]);
        m_logger.printLine(eLogLevelInfo, L"");
        m_logger.printLine(eLogLevelInfo, L"--- end snapout %s ---", name);
    }

    // Per face its angles and triangle entry, per interior vertex its
    // planarity and length entries, of X or of the gradient.
    void dumpState(const wchar_t* name, const std::vector<double>& v) {
        const std::size_t nA = m_beta.size(), base = nA + static_cast<std::size_t>(m_nF);
        m_logger.printLine(eLogLevelInfo, L"--- begin snapout %s. number of face:%d ---", name, m_nF);
        for (std::size_t f = 0; f < static_cast<std::size_t>(m_nF); ++f)
            m_logger.printLine(eLogLevelInfo, L"face id:%d\tangles:%.6f\t%.6f\t%.6f\ttri:%.6f", (*m_faceIds)[f],
                               v[3 * f], v[3 * f + 1], v[3 * f + 2], v[nA + f]);
        m_logger.printLine(eLogLevelInfo, L"--- begin snapout inner vertex infomations. number of inner vertex:%d ---", m_I);
        for (std::size_t t = 0; t < static_cast<std::size_t>(m_I); ++t)
            m_logger.printLine(eLogLevelInfo, L"vertex id:%d\tplan:%.6f\tlen:%.6f", m_interiorVertex[t], v[base + t],
                               v[base + static_cast<std::size_t>(m_I) + t]);
        m_logger.printLine(eLogLevelInfo, L"");
        m_logger.printLine(eLogLevelInfo, L"--- end snapout infomations ---");
        m_logger.printLine(eLogLevelInfo, L"--- end snapout %s ---", name);
    }

    double alpha(std::int32_t f, int c) const { return m_x[3 * static_cast<std::size_t>(f) + static_cast<std::size_t>(c)]; }

    // Planarity rows (1 at each angle around the vertex), then length rows
    // (the partial derivatives of the sine products), sorted by angle.
    void buildJ2() {
        m_j2.assign(2 * static_cast<std::size_t>(m_I), {});
        m_cLen.assign(static_cast<std::size_t>(m_I), 0.0);
        std::vector<double> sp, sn, prefixP, prefixN, suffixP, suffixN;
        for (std::int32_t t = 0; t < m_I; ++t) {
            const auto& ring = m_ring[static_cast<std::size_t>(m_interiorVertex[static_cast<std::size_t>(t)])];
            Row& plan = m_j2[static_cast<std::size_t>(t)];
            Row& len = m_j2[static_cast<std::size_t>(m_I + t)];
            const std::size_t m = ring.size();
            sp.resize(m), sn.resize(m);
            for (std::size_t r = 0; r < m; ++r) {
                plan.emplace_back(3 * ring[r].face + ring[r].corner, 1.0);
                sp[r] = std::sin(alpha(ring[r].face, (ring[r].corner + 2) % 3));
                sn[r] = std::sin(alpha(ring[r].face, (ring[r].corner + 1) % 3));
            }
            prefixP.assign(m + 1, 1.0), prefixN.assign(m + 1, 1.0), suffixP.assign(m + 1, 1.0),
                suffixN.assign(m + 1, 1.0);
            for (std::size_t r = 0; r < m; ++r) prefixP[r + 1] = prefixP[r] * sp[r], prefixN[r + 1] = prefixN[r] * sn[r];
            for (std::size_t r = m; r-- > 0;) suffixP[r] = suffixP[r + 1] * sp[r], suffixN[r] = suffixN[r + 1] * sn[r];
            for (std::size_t r = 0; r < m; ++r) {
                const int prev = (ring[r].corner + 2) % 3, next = (ring[r].corner + 1) % 3;
                len.emplace_back(3 * ring[r].face + prev,
                                 -std::cos(alpha(ring[r].face, prev)) * prefixP[r] * suffixP[r + 1]);
                len.emplace_back(3 * ring[r].face + next,
                                 std::cos(alpha(ring[r].face, next)) * prefixN[r] * suffixN[r + 1]);
            }
            m_cLen[static_cast<std::size_t>(t)] = prefixN[m] - prefixP[m];
            std::sort(plan.begin(), plan.end());
            std::sort(len.begin(), len.end());
        }
    }

    void gradient() {
        const std::size_t nA = m_beta.size(), lambda2 = 4 * static_cast<std::size_t>(m_nF);
        m_g.assign(m_x.size(), 0.0);
        for (std::size_t a = 0; a < nA; ++a)
            m_g[a] = 2.0 * m_weight[a] * (m_x[a] - m_beta[a]) + m_x[nA + a / 3];
        for (std::size_t i = 0; i < m_j2.size(); ++i)
            for (const auto& [a, value] : m_j2[i]) m_g[static_cast<std::size_t>(a)] += value * m_x[lambda2 + i];
        for (std::int32_t f = 0; f < m_nF; ++f)
            m_g[nA + static_cast<std::size_t>(f)] = alpha(f, 0) + alpha(f, 1) + alpha(f, 2) - M_PI;
        for (std::int32_t t = 0; t < m_I; ++t) {
            double sum = -2.0 * M_PI;
            for (const auto& entry : m_j2[static_cast<std::size_t>(t)]) sum += m_x[static_cast<std::size_t>(entry.first)];
            m_g[lambda2 + static_cast<std::size_t>(t)] = sum;
            m_g[lambda2 + static_cast<std::size_t>(m_I + t)] = m_cLen[static_cast<std::size_t>(t)];
        }
    }

    // One Newton step through the reduced system. Only pairs of rows that
    // share a face can be non-zero, so only those are stored: the matrix
    // grows with the number of interior vertices, not with its square.
    int step(std::size_t& storedPairs) {
        const std::size_t nA = m_beta.size(), nF = static_cast<std::size_t>(m_nF), rows = m_j2.size();
        std::vector<double> invLambda(nA), lambdaStar(nF, 0.0);
        for (std::size_t a = 0; a < nA; ++a) {
            invLambda[a] = 1.0 / (2.0 * m_weight[a]);
            lambdaStar[a / 3] += invLambda[a];
        }
        const double* b1 = m_g.data();
        const double* b2 = m_g.data() + nA;
        const double* b3 = m_g.data() + nA + nF;

        std::vector<Row> jStar(rows);
        std::vector<std::vector<std::pair<std::int32_t, double>>> byFace(nF), byAngle(nA);
        std::vector<double> y1(nF), y2(rows);
        for (std::size_t f = 0; f < nF; ++f)
            y1[f] = b2[f] - (invLambda[3 * f] * b1[3 * f] + invLambda[3 * f + 1] * b1[3 * f + 1] +
                             invLambda[3 * f + 2] * b1[3 * f + 2]);
        for (std::size_t i = 0; i < rows; ++i) {
            y2[i] = b3[i];
            for (const auto& [a, value] : m_j2[i]) {
                const std::size_t ua = static_cast<std::size_t>(a);
                y2[i] -= value * invLambda[ua] * b1[ua];
                byAngle[ua].emplace_back(static_cast<std::int32_t>(i), value);
                const std::int32_t face = a / 3;
                if (jStar[i].empty() || jStar[i].back().first != face) jStar[i].emplace_back(face, 0.0);
                jStar[i].back().second += value * invLambda[ua];
            }
            for (const auto& [f, value] : jStar[i]) byFace[static_cast<std::size_t>(f)].emplace_back(static_cast<std::int32_t>(i), value);
        }

        Eigen::VectorXd dLambda2 = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(rows));
        storedPairs = 0;
        if (rows > 0) {
            std::vector<Eigen::Triplet<double>> entries;
            for (std::size_t f = 0; f < nF; ++f)
                for (const auto& [i, vi] : byFace[f])
                    for (const auto& [j, vj] : byFace[f]) entries.emplace_back(i, j, vi * vj / lambdaStar[f]);
            for (std::size_t a = 0; a < nA; ++a)
                for (const auto& [i, vi] : byAngle[a])
                    for (const auto& [j, vj] : byAngle[a]) entries.emplace_back(i, j, -vi * vj * invLambda[a]);
            Eigen::SparseMatrix<double> m(static_cast<Eigen::Index>(rows), static_cast<Eigen::Index>(rows));
            m.setFromTriplets(entries.begin(), entries.end());
            m.makeCompressed();
            storedPairs = static_cast<std::size_t>(m.nonZeros());
            entries = {};
            Eigen::VectorXd r(static_cast<Eigen::Index>(rows));
            for (std::size_t i = 0; i < rows; ++i) {
                double sum = -y2[i];
                for (const auto& [f, value] : jStar[i])
                    sum += value * y1[static_cast<std::size_t>(f)] / lambdaStar[static_cast<std::size_t>(f)];
                r[static_cast<Eigen::Index>(i)] = sum;
            }
            Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu;
            lu.analyzePattern(m);
            lu.factorize(m);
            if (lu.info() != Eigen::Success) return ePolyDegenerate;
            dLambda2 = lu.solve(r);
            if (lu.info() != Eigen::Success || !dLambda2.allFinite()) return ePolyDegenerate;
        }

        m_delta.assign(m_x.size(), 0.0);
        std::vector<double> jStarLambda(nF, 0.0), j2Lambda(nA, 0.0);
        for (std::size_t i = 0; i < rows; ++i) {
            const double l = dLambda2[static_cast<Eigen::Index>(i)];
            for (const auto& [f, value] : jStar[i]) jStarLambda[static_cast<std::size_t>(f)] += value * l;
            for (const auto& [a, value] : m_j2[i]) j2Lambda[static_cast<std::size_t>(a)] += value * l;
            m_delta[nA + nF + i] = l;
        }
        for (std::size_t f = 0; f < nF; ++f) m_delta[nA + f] = (y1[f] - jStarLambda[f]) / lambdaStar[f];
        for (std::size_t a = 0; a < nA; ++a)
            m_delta[a] = -invLambda[a] * (b1[a] + m_delta[nA + a / 3] + j2Lambda[a]);
        return 0;
    }

    // Lays the triangles out one by one from the first face, each from an
    // edge already in the plane, counter-clockwise. A face is taken only when
    // its two placed vertices are joined by an edge of a face already laid
    // out: two vertices placed along different paths do not agree on their
    // distance, and building on such a pair compounds the mismatch from
    // ring to ring until the layout blows up.
    int layout(std::size_t nV, std::vector<Point2>& uv) {
        uv.assign(nV, Point2(0.0, 0.0));
        std::vector<char> placed(nV, 0);
        std::size_t remaining = nV;
        const auto place = [&](std::int32_t v, const Point2& p) {
            uv[static_cast<std::size_t>(v)] = p;
            if (!placed[static_cast<std::size_t>(v)]) placed[static_cast<std::size_t>(v)] = 1, --remaining;
        };
        const auto meet = [&](const Point2& p, double a, const Point2& q, double b, Point2& out) {
            const Point2 dp(std::cos(a), std::sin(a)), dq(std::cos(b), std::sin(b));
            return Numerix::MathematicalOperator::getIntersectionPointOfTwo2DLines(p, dp, q, dq, out) >= 0;
        };
        const auto& first = m_faces[0];
        Point2 c;
        if (!meet(Point2(0.0, 0.0), alpha(0, 0), Point2(1.0, 0.0), M_PI - alpha(0, 1), c)) return ePolyDegenerate;
        std::unordered_set<std::uint64_t> laidEdges;
        const auto key = [](std::int32_t a, std::int32_t b) {
            return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32) |
                   static_cast<std::uint32_t>(std::max(a, b));
        };
        const auto layFace = [&](const std::array<std::int32_t, 3>& face) {
            for (int k = 0; k < 3; ++k) laidEdges.insert(key(face[k], face[(k + 1) % 3]));
        };
        place(first[0], Point2(0.0, 0.0));
        place(first[1], Point2(1.0, 0.0));
        place(first[2], c);
        layFace(first);
        while (remaining > 0) {
            bool progress = false;
            for (std::int32_t f = 0; f < m_nF; ++f) {
                const auto& face = m_faces[static_cast<std::size_t>(f)];
                int free = -1, count = 0;
                for (int k = 0; k < 3; ++k) {
                    if (placed[static_cast<std::size_t>(face[k])]) ++count;
                    else free = k;
                }
                if (count != 2) continue;
                const int pc = (free + 1) % 3, qc = (free + 2) % 3;
                if (!laidEdges.count(key(face[pc], face[qc]))) continue;
                const Point2 p = uv[static_cast<std::size_t>(face[pc])], q = uv[static_cast<std::size_t>(face[qc])];
                const double theta = std::atan2(q[1] - p[1], q[0] - p[0]);
                Point2 r;
                if (!meet(p, theta + alpha(f, pc), q, theta + M_PI - alpha(f, qc), r)) return ePolyDegenerate;
                place(face[free], r);
                layFace(face);
                progress = true;
            }
            // Vertices that no edge-connected face reaches.
            if (!progress) return ePolyStepFailed;
        }
        return 0;
    }

    LoggerI& m_logger;
    bool m_trace;
    IndexTable m_vertexIndex, m_faceIndex;
    std::int32_t m_nF = 0, m_I = 0;
    const std::vector<std::int32_t>* m_faceIds = nullptr;
    std::vector<std::int32_t> m_interior, m_interiorVertex;
    std::vector<std::vector<Corner>> m_ring;
    std::vector<std::array<std::int32_t, 3>> m_faces;
    std::vector<double> m_beta, m_weight, m_x, m_previousX, m_g, m_delta, m_cLen;
    std::vector<Row> m_j2;
};

} // namespace

PolyABFUVMapperI* PolyABFUVMapperI::createABFUVMapper() { return new (std::nothrow) PolyABFUVMapper(); }

void PolyABFUVMapper::setPolyHedron(const SubPolyS& region) {
    m_target.mMasterSP = region.mMasterSP;
    m_target.mFaceIds = region.mFaceIds;
    m_isRegion = true;
}

void PolyABFUVMapper::setPolyHedron(PolyHedronI& mesh) {
    m_target.mMasterSP = &mesh;
    m_isRegion = false;
}

bool PolyABFUVMapper::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    return true;
}

bool PolyABFUVMapper::setMaxIteration(int count) {
    if (count <= 0) return false;
    m_maxIteration = count;
    return true;
}

ResultUVMappingI* PolyABFUVMapper::execute() {
    LoggerI& logger = GetLogger(nullptr);
    const bool traceExecute = logger.isEnabled(kExecuteKey);
    if (traceExecute) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kExecuteKey);
    auto* result = new (std::nothrow) PolyResultUVMapping();
    if (!result) return nullptr;
    const bool trace = logger.isEnabled(kComputeKey);
    if (trace) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kComputeKey);
    m_lastStoredPairs = 0;
    m_lastSteps = 0;
    double scale = 1.0;
    int status = ePolyBadArgument;
    if (m_target.mMasterSP) {
        Solver solver(logger, trace);
        status = solver.run(m_target, m_maxIteration, result->vertexIds(), result->uvPoints(), scale,
                            m_lastStoredPairs, m_lastSteps);
    }
    if (status == 0) result->setScale(scale);
    if (trace) {
        logger.printLine(eLogLevelInfo, L"return status = %d", status);
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kComputeKey);
    }
    result->setStatus(status);
    if (traceExecute) logger.printLine(eLogLevelInfo, L"--- end %s ---", kExecuteKey);
    return result;
}

} // namespace Facetta
