// Hole loop preparation: round-hole test, faces next to the loop, attribute
// flags, UV continuity, the work mesh, the subdivision of long loop edges and
// the work loop the triangulation runs on.
#include "cleaner/PolyHoleFiller.h"

#include <facetta/CNOperator.h>
#include <facetta/EPolyReturn.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Position of id among the first three ids of a face; -1 when absent.
int cornerOf(const PolygonFaceS& face, std::int32_t id) {
    for (int c = 0; c < 3; ++c)
        if (face[c] == id) return c;
    return -1;
}

} // namespace

void PolyHoleFiller::computeAdjacentFaces(std::vector<std::int32_t>& adjacent) const {
    std::vector<std::int32_t> ids;
    m_loop->getVertexIds(ids);
    const std::size_t n = ids.size();
    adjacent.assign(n, -1);
    std::vector<std::int32_t> faces;
    for (std::size_t i = 0; i < n; ++i) {
        const int status = m_source->getAdjacentFacesOfEdge(ids[i], ids[(i + 1) % n], faces);
        if (status >= 0 && !faces.empty()) adjacent[i] = faces.front();
    }
}

int PolyHoleFiller::prepareLoop(bool trace) {
    LoggerI& logger = GetLogger(nullptr);

    // Round hole: the loop stays close to its best-fitting plane.
    std::vector<Point3> points;
    m_loop->getCoordinatesOfVertices(points);
    Point3 origin{0.0, 0.0, 0.0}, normal{0.0, 0.0, 0.0};
    Numerix::MathematicalOperator::fittingPlaneByLSM(points, origin, normal);
    double lowest = 0.0, highest = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = (points[i] - origin).dot(normal);
        if (i == 0 || d < lowest) lowest = d;
        if (i == 0 || d > highest) highest = d;
    }
    const double hrange = highest - lowest;
    double area = 0.0;
    m_loop->getArea(area);
    m_round = area > 0.0 && hrange / std::sqrt(area) <= 0.3;
    if (trace)
        logger.printLine(eLogLevelDetail3, L" area %g, hrange %g, round=%s", area, hrange,
                         m_round ? L"true" : L"false");

    computeAdjacentFaces(m_adjacentFaces);

    m_uv = m_source->isParameterized();
    m_materials = m_source->isEnabledAttribute(eFaceAttrMaterial);
    m_vertexColors = m_source->getPointCloudI() && m_source->getPointCloudI()->isEnabledAttribute(10001);
    m_materialList.clear();
    if (m_materials) {
        for (std::int32_t f : m_adjacentFaces) {
            if (f < 0) continue;
            FaceAttributeU value{};
            if (m_source->getAttribute(f, eFaceAttrMaterial, value, true) == 0) m_materialList.push_back(value.iValue);
        }
        std::sort(m_materialList.begin(), m_materialList.end());
        m_materialList.erase(std::unique(m_materialList.begin(), m_materialList.end()), m_materialList.end());
    }

    if (m_materials && m_uv && m_materialList.size() == 1) testUVContinuity(trace);

    std::vector<std::int32_t> loopIds;
    m_loop->getVertexIds(loopIds);
    const int n = static_cast<int>(loopIds.size());
    std::vector<std::int32_t> workIds;
    int status = buildWorkMesh(points, loopIds, workIds);
    if (status < 0) return status;

    std::vector<std::int32_t> newWorkIds = workIds, newSourceIds = loopIds;
    status = subdivideLoop(trace, points, loopIds, workIds, newWorkIds, newSourceIds);
    if (status < 0) return status;

    m_workLoop.reset(PolyLineFactory::createPolyLoop(m_work, newWorkIds));
    if (!m_workLoop) return ePolyAllocationFailed;
    m_vertexCount = n;
    if (static_cast<int>(newSourceIds.size()) > n) {
        m_loop.reset(PolyLineFactory::createPolyLoop(m_source, newSourceIds));
        if (!m_loop) return ePolyAllocationFailed;
        m_vertexCount = static_cast<int>(newWorkIds.size());
        if (trace) logger.printLine(eLogLevelDetail2, L" m_nv= %d", m_vertexCount);
    }
    computeAdjacentFaces(m_adjacentFaces);
    return ePolySuccess;
}

void PolyHoleFiller::testUVContinuity(bool trace) {
    LoggerI& logger = GetLogger(nullptr);
    const auto* uvMesh = dynamic_cast<const ParameterizedPolyHedronI*>(m_source);
    if (!uvMesh) return;
    const PolyHedronI* uvSide = uvMesh->getUVPolyHedron();
    std::vector<std::int32_t> ids;
    m_loop->getVertexIds(ids);
    const std::size_t n = ids.size();
    m_uvContinuity = true;
    for (std::size_t i = 0; i < n && m_uvContinuity; ++i) {
        const std::int32_t p = m_adjacentFaces[(i + n - 1) % n], s = m_adjacentFaces[i];
        if (p < 0 || s < 0) continue;
        const std::int32_t uvP = uvMesh->getUVFaceId(p), uvS = uvMesh->getUVFaceId(s);
        if (uvP < 0 || uvS < 0) continue;
        const PolygonFaceS* faceP = m_source->getPointerOfFace(p);
        const PolygonFaceS* faceS = m_source->getPointerOfFace(s);
        const PolygonFaceS* uvFaceP = uvSide->getPointerOfFace(uvP);
        const PolygonFaceS* uvFaceS = uvSide->getPointerOfFace(uvS);
        if (!faceP || !faceS || !uvFaceP || !uvFaceS) continue;
        const int cornerP = cornerOf(*faceP, ids[i]), cornerS = cornerOf(*faceS, ids[i]);
        if (cornerP < 0 || cornerS < 0) continue;
        const std::int32_t prevIdx = (*uvFaceP)[cornerP], succIdx = (*uvFaceS)[cornerS];
        Point3 uvPrev{0.0, 0.0, 0.0}, uvSucc{0.0, 0.0, 0.0};
        uvSide->getCoordinatesOfPoint(prevIdx, uvPrev);
        uvSide->getCoordinatesOfPoint(succIdx, uvSucc);
        if (trace) {
            logger.printLine(eLogLevelDetail2, L" pAdjF %d(%d %d %d) UV %d (%d %d %d)", p, (*faceP)[0], (*faceP)[1],
                             (*faceP)[2], uvP, (*uvFaceP)[0], (*uvFaceP)[1], (*uvFaceP)[2]);
            logger.printLine(eLogLevelDetail2, L" sAdjF %d(%d %d %d) UV %d (%d %d %d)", s, (*faceS)[0], (*faceS)[1],
                             (*faceS)[2], uvS, (*uvFaceS)[0], (*uvFaceS)[1], (*uvFaceS)[2]);
            logger.printLine(eLogLevelDetail2, L" loopV= %d, prevIdx= %d (%g %g), succIdx= %d (%g %g)", ids[i],
                             prevIdx, uvPrev[0], uvPrev[1], succIdx, uvSucc[0], uvSucc[1]);
        }
        if (prevIdx != succIdx && (uvPrev[0] != uvSucc[0] || uvPrev[1] != uvSucc[1])) m_uvContinuity = false;
    }
    if (trace) logger.printLine(eLogLevelDetail2, L" UVcontinuity= %s", m_uvContinuity ? L"true" : L"false");
}

int PolyHoleFiller::buildWorkMesh(const std::vector<Point3>& points, const std::vector<std::int32_t>& loopIds,
                                  std::vector<std::int32_t>& workIds) {
    const int n = static_cast<int>(loopIds.size());
    workIds.clear();
    if (m_outputType == 0) {
        m_work = m_source;
        m_patch.reset();
        workIds = loopIds;
        return ePolySuccess;
    }
    m_work = nullptr;
    if (m_uv)
        m_patch.reset(PolyHedronFactory::createParameterizedPolyHedron(2 * n));
    else
        m_patch.reset(PolyHedronFactory::createPolyHedron(3, 2 * n));
    m_work = m_patch.get();
    if (!m_patch) return ePolyAllocationFailed;
    std::vector<std::int32_t> attributeIds;
    std::vector<FaceAttributeU> faceInitial;
    m_source->getAttributeList(attributeIds, &faceInitial);
    for (std::size_t k = 0; k < attributeIds.size(); ++k)
        if (m_patch->enableAttribute(attributeIds[k], &faceInitial[k]) < 0) return ePolyStepFailed;
    const PointCloudI* sourceCloud = m_source->getPointCloudI();
    PointCloudI* patchCloud = m_patch->getPointCloudI();
    std::vector<std::int32_t> pointAttributeIds;
    std::vector<PointAttributeU> pointInitial;
    if (sourceCloud) sourceCloud->getAttributeList(pointAttributeIds, &pointInitial);
    for (std::size_t k = 0; k < pointAttributeIds.size(); ++k)
        if (patchCloud->enableAttribute(pointAttributeIds[k], &pointInitial[k]) < 0) return ePolyStepFailed;
    for (int i = 0; i < n; ++i) {
        std::int32_t id = -1;
        if (m_patch->createVertex(points[static_cast<std::size_t>(i)], id, -1) < 0) return ePolyStepFailed;
        workIds.push_back(id);
        for (std::int32_t attributeId : pointAttributeIds) {
            PointAttributeU value{};
            if (sourceCloud->getAttribute(loopIds[static_cast<std::size_t>(i)], attributeId, value, true) == 0)
                patchCloud->setAttribute(id, attributeId, value, true);
        }
    }
    // The patch's loop vertices stand in UV where the source's first UV vertex stands.
    const auto* sourceUV = m_uv ? dynamic_cast<const ParameterizedPolyHedronI*>(m_source) : nullptr;
    auto* patchUV = dynamic_cast<ParameterizedPolyHedronI*>(m_patch.get());
    if (sourceUV && patchUV) {
        std::unordered_set<std::int32_t> uvIds;
        for (int i = 0; i < n; ++i) {
            sourceUV->getUVVertexIds(loopIds[static_cast<std::size_t>(i)], uvIds);
            if (uvIds.empty()) continue;
            Point3 uv{0.0, 0.0, 0.0};
            if (sourceUV->getUVPolyHedron()->getCoordinatesOfPoint(*uvIds.begin(), uv) < 0) continue;
            std::int32_t uvId = -1;
            patchUV->createUVVertex(workIds[static_cast<std::size_t>(i)], Point2(uv[0], uv[1]), uvId, -1);
        }
    }
    return ePolySuccess;
}

int PolyHoleFiller::subdivideLoop(bool trace, const std::vector<Point3>& points,
                                  const std::vector<std::int32_t>& loopIds, const std::vector<std::int32_t>& workIds,
                                  std::vector<std::int32_t>& newWorkIds, std::vector<std::int32_t>& newSourceIds) {
    LoggerI& logger = GetLogger(nullptr);
    m_meanBoundaryLength = 0.0;
    if (!m_remesh) return ePolySuccess;
    const int n = static_cast<int>(loopIds.size());
    const auto at = [](int i) { return static_cast<std::size_t>(i); };

    // Boundary statistics: all loop edges, and apart the edges with a face.
    std::vector<double> lengths(at(n));
    double sum = 0.0, longest = 0.0, meshSum = 0.0;
    int gaps = 0, wne = 0;
    for (int i = 0; i < n; ++i) {
        lengths[at(i)] = (points[at((i + 1) % n)] - points[at(i)]).length();
        sum += lengths[at(i)];
        longest = std::max(longest, lengths[at(i)]);
        if (m_adjacentFaces[at(i)] < 0) {
            ++gaps;
        } else {
            ++wne;
            meshSum += lengths[at(i)];
        }
    }
    m_meanBoundaryLength = sum / n;
    double deviation = 0.0;
    for (double l : lengths) deviation += (l - m_meanBoundaryLength) * (l - m_meanBoundaryLength);
    if (trace)
        logger.printLine(eLogLevelInfo, L" PolyHoleFiller::execute(). meanBndLength= %g, SD= %g, max= %g",
                         m_meanBoundaryLength, std::sqrt(deviation / n), longest);
    if (wne == 0) return ePolySuccess;
    const double wave = meshSum / wne;
    double scale = 1.0, emean = 0.0;
    if (gaps > 0) {
        int count = 0;
        double maximum = 0.0, minimum = 0.0;
        const int status = m_source->getLengthOfEdges(count, emean, maximum, minimum);
        if (status < 0) {
            if (trace)
                logger.printLine(eLogLevelError,
                                 L"PolyHoleFiller::execute: ERROR at PolyHedron::getLengthOfEdges. status= %d", status);
            return ePolyStepFailed;
        }
        if (emean >= 10.0 * wave) scale = 4.0;
    }
    if (trace) logger.printLine(eLogLevelInfo, L" wave= %g, wne= %d, emean= %g, scale= %g", wave, wne, emean, scale);

    // Read before any edge is split: a split moves the faces' corners.
    std::vector<std::int32_t> third(at(n), -1);
    for (int e = 0; e < n; ++e) {
        const std::int32_t f = m_adjacentFaces[at(e)];
        const PolygonFaceS* face = f >= 0 ? m_source->getPointerOfFace(f) : nullptr;
        if (!face) continue;
        for (int c = 0; c < 3 && third[at(e)] < 0; ++c)
            if ((*face)[c] != loopIds[at(e)] && (*face)[c] != loopIds[at((e + 1) % n)]) third[at(e)] = (*face)[c];
    }
    const bool colored = !m_colorLess && (m_uv || m_vertexColors);
    const bool transfersUV = colored && m_uv && m_materialList.size() == 1;
    std::vector<EdgeUV> endUV(at(n));
    if (transfersUV)
        for (int e = 0; e < n; ++e) endUV[at(e)] = edgeUV(e);
    Point3 loopNormal{0.0, 0.0, 0.0};
    if (m_fair) m_loop->leastSquarePlane(loopNormal, nullptr);

    newWorkIds.clear();
    newSourceIds.clear();
    const bool separate = m_work != m_source;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const Point3& pi = points[at(i)];
        const Point3& pj = points[at(j)];
        const double length = lengths[at(i)];
        newWorkIds.push_back(workIds[at(i)]);
        newSourceIds.push_back(loopIds[at(i)]);
        if (m_adjacentFaces[at(i)] < 0) {
            if (!(m_division > 1 || (m_division < 0 && length >= 2.0 * scale * wave))) continue;
            const bool curved = m_fair;
            double cp[4][3];
            if (curved) {
                Point3 ns{0.0, 0.0, 0.0}, ne{0.0, 0.0, 0.0};
                m_source->getNormalOfVertex(loopIds[at(i)], 0, ns);
                m_source->getNormalOfVertex(loopIds[at(j)], 0, ne);
                if (trace) {
                    logger.printLine(eLogLevelDetail2, L" sp%d (%g %g %g) nrm(%g %g %g)", loopIds[at(i)], pi[0], pi[1],
                                     pi[2], ns[0], ns[1], ns[2]);
                    logger.printLine(eLogLevelDetail2, L" ep%d (%g %g %g) nrm(%g %g %g)", loopIds[at(j)], pj[0], pj[1],
                                     pj[2], ne[0], ne[1], ne[2]);
                }
                // The loop normal points away from the surface next to the hole.
                Point3 normal = loopNormal;
                const int previous = (i + n - 1) % n;
                std::int32_t opposite = -1;
                Point3 base;
                if (m_adjacentFaces[at(j)] >= 0) {
                    opposite = third[at(j)];
                    base = pj;
                } else if (m_adjacentFaces[at(previous)] >= 0) {
                    opposite = third[at(previous)];
                    base = pi;
                }
                Point3 thirdPoint;
                if (opposite >= 0 && m_source->getCoordinatesOfPoint(opposite, thirdPoint) == 0 &&
                    (thirdPoint - base).dot(normal) > 1e-14)
                    normal = normal * -1.0;
                Point3 tangent = pj - pi;
                tangent.normalize();
                Point3 side = normal.cross(tangent);
                side.normalize();
                CNOperator::CNPsegment(pi.data(), pj.data(), ns.data(), ne.data(), 1, 1, 1, side.data(), side.data(),
                                       cp);
                m_curved = true;
                const double dotp = ns.dot(ne);
                if (trace) {
                    for (int k = 0; k < 4; ++k)
                        logger.printLine(eLogLevelDetail2, L" cp[%d][*] %g %g %g", k, cp[k][0], cp[k][1], cp[k][2]);
                    logger.printLine(eLogLevelDetail2, L" dotp %g angle %g", dotp,
                                     std::acos(std::clamp(dotp, -1.0, 1.0)) * 180.0 / 3.141592653589793);
                }
                if (dotp < 0.5) {
                    // Inner control points below the loop plane would bend the
                    // edge into the surface: mirror them to the open side.
                    double dot[3] = {0.0, 0.0, 0.0};
                    for (int k = 1; k <= 2; ++k)
                        for (int c = 0; c < 3; ++c) dot[k] += (cp[k][c] - cp[0][c]) * normal[c];
                    if (trace)
                        logger.printLine(eLogLevelDetail2, L" loopNrm(%g %g %g), dotp1= %g, dotp2= %g", normal[0],
                                         normal[1], normal[2], dot[1], dot[2]);
                    for (int k = 1; k <= 2; ++k)
                        if (dot[k] < -1e-14)
                            for (int c = 0; c < 3; ++c) cp[k][c] -= 2.0 * dot[k] * normal[c];
                    if (trace)
                        for (int k = 1; k <= 2; ++k)
                            logger.printLine(eLogLevelDetail2, L" modified cp[%d][*] %g %g %g", k, cp[k][0], cp[k][1],
                                             cp[k][2]);
                }
            }
            const double factor = curved ? 1.5 : 1.0;
            int div = m_division;
            if (div <= 1) {
                // A loop whose mesh edges have no length gives no measure to divide by.
                const double parts = factor * length / (scale * wave);
                if (!(parts < 2147483647.0)) continue;
                div = static_cast<int>(parts);
            }
            if (trace) logger.printLine(eLogLevelDetail2, L" chordLegnth= %g, div= %d", length, div);
            for (int m = 1; m < div; ++m) {
                const double r = static_cast<double>(m) / div;
                Point3 point;
                if (curved)
                    CNOperator::CNSeval(cp, r, point.data());
                else
                    point = pi * (static_cast<double>(div - m) / div) + pj * r;
                std::int32_t workId = -1, sourceId = -1;
                if (m_work->createVertex(point, workId, -1) < 0) return ePolyStepFailed;
                if (colored) colorVertex(m_work, workIds, i, r, workId, endUV[at(i)], true);
                newWorkIds.push_back(workId);
                if (separate) {
                    if (m_source->createVertex(point, sourceId, -1) < 0) return ePolyStepFailed;
                    if (colored) colorVertex(m_source, loopIds, i, r, sourceId, endUV[at(i)], true);
                    newSourceIds.push_back(sourceId);
                } else {
                    newSourceIds.push_back(workId);
                }
                if (trace)
                    logger.printLine(eLogLevelDetail2, L" dstVid= %d, srcVid= %d, coord= %g %g %g", workId, sourceId,
                                     point[0], point[1], point[2]);
            }
            continue;
        }
        if (m_division == 0 || !(length > 2.0 * 15.0 * m_meanBoundaryLength)) continue;
        const int div = static_cast<int>(length / (15.0 * m_meanBoundaryLength));
        if (trace) logger.printLine(eLogLevelDetail2, L" bndLegnth= %g, div= %d", length, div);
        std::int32_t previousId = loopIds[at(i)];
        std::vector<std::int32_t> modified, created;
        for (int m = 1; m < div; ++m) {
            const double r = static_cast<double>(m) / div;
            const Point3 point = pi * (static_cast<double>(div - m) / div) + pj * r;
            std::int32_t sourceId = -1, workId = -1;
            if (m_source->createVertex(point, sourceId, -1) < 0) return ePolyStepFailed;
            // The split gives the vertex its UV in the face it cuts; a UV
            // vertex made here would stand at no UV face.
            if (colored) colorVertex(m_source, loopIds, i, r, sourceId, endUV[at(i)], false);
            if (m_source->splitTriangle(previousId, loopIds[at(j)], sourceId, modified, created, true) < 0)
                return ePolyStepFailed;
            previousId = sourceId;
            newSourceIds.push_back(sourceId);
            if (separate) {
                if (m_work->createVertex(point, workId, -1) < 0) return ePolyStepFailed;
                if (colored) colorVertex(m_work, workIds, i, r, workId, endUV[at(i)], true);
                newWorkIds.push_back(workId);
            } else {
                newWorkIds.push_back(sourceId);
            }
            if (trace)
                logger.printLine(eLogLevelDetail2, L" dstVid= %d, srcVid= %d, coord= %g %g %g", workId, sourceId,
                                 point[0], point[1], point[2]);
        }
    }
    return ePolySuccess;
}

} // namespace Facetta
