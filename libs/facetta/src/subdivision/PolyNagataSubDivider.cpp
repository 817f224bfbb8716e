#include "PolyNagataSubDivider.h"

#include "../mesh/TraceScope.h"

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <cmath>
#include <new>
#include <string>

namespace Facetta {

namespace {
constexpr std::int32_t kColorAttribute = 10001;
constexpr std::int32_t kMaterialAttribute = 10002;
constexpr const char* kDriverTrace = "Facetta::PolyNagataSubDivider::MeshSubdivisionByCNP";
} // namespace

PolyNagataSubDividerI::~PolyNagataSubDividerI() = default;

PolyNagataSubDividerI* createNagataSubDivider() { return new (std::nothrow) PolyNagataSubDivider(); }

PolyNagataSubDivider::PolyNagataSubDivider() = default;
PolyNagataSubDivider::~PolyNagataSubDivider() = default;

void PolyNagataSubDivider::setPolyHedron(const PolyHedronI* mesh) {
    m_mesh = mesh;
    m_cloud = mesh ? mesh->getPointCloudI() : nullptr;
    subdivfaces.clear();
    if (mesh) m_planeidtable.resize(static_cast<std::size_t>(mesh->getNumberOfFaceSlots()), -1);
}

void PolyNagataSubDivider::setSubdivisionFaces(const std::vector<int>& faceIds) { subdivfaces = faceIds; }

void PolyNagataSubDivider::setSubdivisionFaces(const std::vector<long>& faceIds) {
    subdivfaces.assign(faceIds.begin(), faceIds.end());
}

void PolyNagataSubDivider::setViewVector(const Point3& view) {
    for (int i = 0; i < 3; ++i) viewvct[i] = view[i];
}

void PolyNagataSubDivider::setSelectInfo(const std::vector<EdgeCrossPointS>& crossings) { selectinfo = crossings; }
void PolyNagataSubDivider::setMaxDivisionNumber(int count) { ndivmax = count; }

void PolyNagataSubDivider::setUniformFlag(int mode, bool crossDepth) {
    uniformflag = mode;
    if (mode == -2) crossdepthflag = crossDepth;
}

void PolyNagataSubDivider::setStepAngle(double degrees) { stepangle = degrees; }
void PolyNagataSubDivider::setSEAngle(double degrees) { SEangle = degrees; }
void PolyNagataSubDivider::setPlaneAngle(double degrees) { PLANEangle = degrees; }

void PolyNagataSubDivider::setTolerances(double distance, double second) {
    told = distance;
    tola = second;
}

int PolyNagataSubDivider::execute(PolyHedronI** output) {
    if (!output) return -10;
    *output = nullptr;
    // Without a mesh there is nothing to read: report it as no face.
    if (!m_mesh || !m_cloud) return -9;
    PolyHedronI* omesh = nullptr;
    const bool parameterized = m_mesh->isParameterized();
    if (uniformflag >= 0) {
        omesh = parameterized ? static_cast<PolyHedronI*>(PolyHedronFactory::createParameterizedPolyHedron(10000))
                              : PolyHedronFactory::createPolyHedron(3, 10000);
    } else {
        omesh = parameterized
                    ? static_cast<PolyHedronI*>(PolyHedronFactory::createParameterizedPolyHedron(*m_mesh, true))
                    : PolyHedronFactory::createPolyHedron(*m_mesh, true);
    }
    if (!omesh) return -10;
    *output = omesh;
    if (static_cast<int>(m_planeidtable.size()) < m_mesh->getNumberOfFaceSlots())
        m_planeidtable.resize(static_cast<std::size_t>(m_mesh->getNumberOfFaceSlots()), -1);
    return uniformflag >= 0 ? MeshSubdivisionByCNP(omesh) : MeshSubdivision2ByCNP(omesh);
}

int PolyNagataSubDivider::computeColorFlag() const {
    int flag = 0;
    if (m_cloud->isEnabledAttribute(kColorAttribute)) flag |= 1;
    if (m_mesh->isEnabledAttribute(kMaterialAttribute)) flag |= 2;
    if (m_mesh->isParameterized()) {
        const auto* pmesh = dynamic_cast<const ParameterizedPolyHedronI*>(m_mesh);
        const PolyHedronI* uv = pmesh ? pmesh->getUVPolyHedron() : nullptr;
        if (uv && uv->getNumberOfFaces() > 0) flag |= 4;
    }
    return flag;
}

void PolyNagataSubDivider::fillFaceNormals() {
    m_facenrmtable.clear();
    m_mesh->getNormalOfFaces(m_facenrmtable);
    m_facenrmtable.resize(static_cast<std::size_t>(m_mesh->getNumberOfFaceSlots()), Point3(0.0, 0.0, 0.0));
}

void PolyNagataSubDivider::recognizePlaneAreas(const std::vector<int>& seeds, const char* traceName) {
    TraceScope trace(traceName, TraceScope::EnterExit);
    int planeid = 0;
    for (int fid : seeds) {
        if (fid < 0 || fid >= static_cast<int>(m_planeidtable.size()) || m_planeidtable[fid] != -1) continue;
        const Point3& n = m_facenrmtable[fid];
        if (std::fabs(n[0]) < 1e-10 && std::fabs(n[1]) < 1e-10 && std::fabs(n[2]) < 1e-10) {
            trace.line(2, L">>debug crntfid : %d => nrm is 0 vector --> skip", fid);
            continue;
        }
        PlaneAreaS area;
        if (PlaneAreaRecognition(fid, PLANEangle * 2.0, 1.5, 2.9, planeid, area) == 0) {
            m_planeareaSA.push_back(std::move(area));
            ++planeid;
        }
    }
    if (!trace.on()) return;
    trace.line(2, L">>debug lastplaneid : %d", planeid);
    trace.line(2, L">>debug m_planeareaSA.size() : %d", static_cast<int>(m_planeareaSA.size()));
    for (const PlaneAreaS& a : m_planeareaSA) {
        trace.line(2, L">>debug m_deformability : %d", a.m_deformability);
        trace.line(2, L">>debug m_flist.size() : %d, m_vtxset.size() : %d", static_cast<int>(a.m_flist.size()),
                   static_cast<int>(a.m_vtxset.size()));
        trace.line(2, L">>debug m_planenrmA : %12.6lf, %12.6lf, %12.6lf", a.m_planenrmA[0], a.m_planenrmA[1],
                   a.m_planenrmA[2]);
        trace.line(2, L">>debug m_planearea : %12.6lf", a.m_planearea);
    }
    for (std::size_t i = 0; i < m_planeidtable.size(); ++i)
        trace.line(2, L">>debug m_planeidtable[%d] : %d", static_cast<int>(i), m_planeidtable[i]);
}

int PolyNagataSubDivider::smoothVertexNormals() {
    std::int32_t v = -1;
    std::vector<std::int32_t> faces;
    std::vector<int> fan;
    while (m_cloud->getNextPoint(v) == 0) {
        faces.clear();
        m_mesh->getAdjacentFacesOfVertex(v, faces);
        std::vector<char> done(faces.size(), 0);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (done[i]) continue;
            double mean[3];
            if (MeanNormalOfSmoothAdjFV(v, faces[i], fan, mean) != 0) return -9;
            for (int g : fan) {
                m_optnrmmap[v][g] = {mean[0], mean[1], mean[2]};
                for (std::size_t j = 0; j < faces.size(); ++j)
                    if (faces[j] == g) {
                        done[j] = 1;
                        break;
                    }
            }
        }
    }
    return 0;
}

void PolyNagataSubDivider::createChildren(PolyHedronI* omesh, int fid, int colorflag, int numsubdivfaces,
                                          const std::vector<Point3>& subdivvtxcoord,
                                          const std::vector<Point3>& subdivuvwcoord, bool vtxsortflag,
                                          const int vtxindexsortA[3], FaceVertexMap& facevidmap) {
    if (colorflag != 0) {
        ColorSubdivisionSetChildFacesWithVertices(m_mesh, fid, colorflag, numsubdivfaces, subdivvtxcoord,
                                                  subdivuvwcoord, vtxsortflag, vtxindexsortA, facevidmap, omesh);
        return;
    }
    TraceScope trace(kDriverTrace, TraceScope::EnterExit);
    const int count = std::min<int>(numsubdivfaces, static_cast<int>(subdivvtxcoord.size() / 3));
    for (int j = 0; j < count; ++j) {
        int vidA[3];
        for (int k = 0; k < 3; ++k) {
            const Point3& p = subdivvtxcoord[3 * j + k];
            const Point3& w = subdivuvwcoord[3 * j + k];
            const double pnt[3] = {p[0], p[1], p[2]};
            const double uvw[3] = {w[0], w[1], w[2]};
            ColorSubdivisionCreateUniqueVertex(m_mesh, fid, 0, pnt, uvw, told, vtxsortflag, vtxindexsortA, facevidmap,
                                               vidA[k], omesh);
        }
        std::int32_t wfaceid = -1;
        if (vidA[0] != vidA[1] && vidA[1] != vidA[2] && vidA[2] != vidA[0]) {
            const std::int32_t ids[3] = {vidA[0], vidA[1], vidA[2]};
            omesh->createFace(3, ids, wfaceid, -1);
        } else {
            trace.info(L"-------------------- diangle skip  --------------------");
        }
        if (trace.on()) {
            trace.line(2, L">>debug jj : %d", j);
            trace.line(2, L">>debug vidA : %d, %d, %d", vidA[0], vidA[1], vidA[2]);
            for (int k = 0; k < 3; ++k) {
                const Point3& p = subdivvtxcoord[3 * j + k];
                trace.line(2, L">>debug subdivpnt[%d] : %lf, %lf, %lf", k, p[0], p[1], p[2]);
            }
            trace.line(2, L">>debug wfaceid : %d", static_cast<int>(wfaceid));
        }
    }
}

int PolyNagataSubDivider::MeshSubdivisionByCNP(PolyHedronI* omesh) {
    TraceScope trace(kDriverTrace, TraceScope::EnterExit);
    trace.info(L"enter MeshSubdivisionByCNP --------------------");
    trace.info(L">>debug MeshSubdivisionByCNP: ndivmax     = %d", ndivmax);
    trace.info(L">>debug MeshSubdivisionByCNP: uniformflag = %d", uniformflag);
    trace.info(L">>debug MeshSubdivisionByCNP: stepangle   = %12.6lf", stepangle);
    trace.info(L">>debug MeshSubdivisionByCNP: SEangle     = %12.6lf", SEangle);
    trace.info(L">>debug MeshSubdivisionByCNP: told        = %24.12lf", told);
    trace.info(L">>debug MeshSubdivisionByCNP: tola        = %24.12lf", tola);
    trace.info(L">>debug MeshSubdivisionByCNP: PLANEangle = %12.6lf", PLANEangle);
    trace.info(L">>debug numfaces    : %d", m_mesh->getNumberOfFaces());
    trace.info(L">>debug numvertices : %d", m_cloud->getNumberOfEffectivePoints());
    auto finish = [&](int status) {
        trace.info(L"MeshSubdivisionByCNP: status = %d", status);
        trace.info(L"exit  MeshSubdivisionByCNP --------------------");
        return status;
    };

    const int colorflag = computeColorFlag();
    trace.info(L">>debug colorflag : %d", colorflag);
    PolyProgressManagerI* progress = getPolyProgressManager();
    progress->updateProgress(5);
    fillFaceNormals();

    std::vector<int> faces;
    for (std::int32_t f = -1; m_mesh->getNextFace(f) == 0;) faces.push_back(f);
    recognizePlaneAreas(faces, kDriverTrace);
    if (smoothVertexNormals() != 0) return finish(-9);

    if (uniformflag == 0) {
        std::vector<std::int32_t> vids;
        for (int f : faces) {
            m_mesh->getVerticesOfFace(f, vids, false);
            const int n = static_cast<int>(vids.size());
            for (int i = 0; i < n; ++i) {
                const int a = vids[i], b = vids[(i + 1) % n];
                if (a == b) continue;
                auto& row = m_ndivmap[std::min(a, b)];
                if (row.count(std::max(a, b))) continue;
                int ndiv = 1;
                NdivByAngleDivideOfOneEdge(f, a, b, ndiv);
                row[std::max(a, b)] = ndiv;
            }
        }
        if (balanceDivisionCounts() != 0) return finish(2);
    }

    progress->updateProgress(20);
    if (progress->checkStopRequest()) {
        trace.info(L"-------------------- canceled --------------------");
        return finish(1);
    }
    trace.info(L"m_told = %24.12lf", told);
    if (uniformflag != 0 && uniformflag != 1) return finish(-9);
    // Every face would refuse a division number below 1 and leave nothing.
    if (uniformflag == 1 && ndivmax < 1) return finish(-9);

    const int total = m_mesh->getNumberOfFaces();
    FaceVertexMap facevidmap;
    std::vector<Point3> subdivvtxcoord, subdivuvwcoord;
    int numsubdivfaces = 0;
    int lastPercent = -1;
    int begun = 0;
    for (int f : faces) {
        ++begun;
        if (begun % 100 == 0) {
            const int percent =
                20 + 10 * static_cast<int>(std::ceil(7.0 * begun / static_cast<double>(std::max(total, 1))));
            if (uniformflag == 1 || percent != lastPercent) progress->updateProgress(percent);
            lastPercent = percent;
            if (progress->checkStopRequest()) {
                trace.info(L"-------------------- canceled --------------------");
                return finish(1);
            }
        }
        subdivvtxcoord.clear();
        subdivuvwcoord.clear();
        int vtxindexsortA[3] = {0, 1, 2};
        bool vtxsortflag = false;
        if (uniformflag == 1) {
            ColorUniformSubdivisionOfOneCNP(f, numsubdivfaces, subdivvtxcoord, subdivuvwcoord);
        } else {
            const int r =
                ColorAdaptiveSubdivisionSelfOfOneCNP(f, numsubdivfaces, subdivvtxcoord, subdivuvwcoord, vtxindexsortA);
            if (r == 1) continue;
            if (r == 2) {
                ColorUniformSubdivisionOfOneCNP(f, numsubdivfaces, subdivvtxcoord, subdivuvwcoord);
                vtxindexsortA[0] = 0;
                vtxindexsortA[1] = 1;
                vtxindexsortA[2] = 2;
            }
            vtxsortflag = true;
        }
        createChildren(omesh, f, colorflag, numsubdivfaces, subdivvtxcoord, subdivuvwcoord, vtxsortflag,
                       vtxindexsortA, facevidmap);
    }
    return finish(begun > 0 ? 0 : -9);
}

} // namespace Facetta
