// The hole filler object: parameters, the order of the stages and the status.
#include "cleaner/PolyHoleFiller.h"

#include <facetta/EPolyReturn.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <new>
#include <sstream>
#include <string>
#include <unordered_set>

namespace Facetta {

namespace {

const wchar_t* boolText(bool value) { return value ? L"true" : L"false"; }

} // namespace

PolyHoleFiller::PolyHoleFiller() : m_blender(PointColorBlenderI::createPointColorBlender()) {
    if (!m_blender) throw std::bad_alloc();
}

PolyHoleFiller::~PolyHoleFiller() = default;

PolyHoleFillerI* createHoleFiller() { return new PolyHoleFiller(); }

void PolyHoleFiller::setLoop(const PolyLoopI* loop, bool reverse) {
    if (!loop) return;
    std::vector<std::int32_t> ids;
    loop->getVertexIds(ids);
    if (reverse) std::reverse(ids.begin(), ids.end());
    PolyHedronI* mesh = loop->getPolyHedronI();
    m_loop.reset(PolyLineFactory::createPolyLoop(mesh, ids));
    m_source = mesh;
    m_vertexCount = static_cast<int>(ids.size());
}

void PolyHoleFiller::setParameters(bool remesh, bool fair, double length) {
    m_remesh = remesh;
    m_fair = fair;
    if (length > 1e-14) m_lengthScale = length;
}

void PolyHoleFiller::setOutputType(int type) { m_outputType = type; }

void PolyHoleFiller::setColorLess() { m_colorLess = true; }

void PolyHoleFiller::setDivision(int count) { m_division = count; }

void PolyHoleFiller::setDirection(const Numerix::PointT<double, 3>* direction) {
    for (int i = 0; i < 3; ++i) m_direction[i] = direction ? (*direction)[i] : 0.0;
}

void PolyHoleFiller::getFaces(std::vector<std::int32_t>& faceIds) {
    if (&faceIds != &m_newFaces) faceIds = m_newFaces;
}

void PolyHoleFiller::getPolyHedron(PolyHedronI** mesh) {
    if (!mesh) return;
    *mesh = m_work;
    if (m_patch && m_patch.get() == m_work) m_patch.release();
}

void PolyHoleFiller::execute() {
    if (!m_loop || !m_source || m_loop->getNumberOfVertices() < 3) {
        m_status = ePolyBadArgument;
        return;
    }
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHoleFiller::execute");
    if (trace) {
        double length = 0.0;
        m_loop->getLength(length);
        logger.printLine(eLogLevelInfo,
                         L"enter PolyHoleFiller::execute. size of loop= %d, length= %g, remesh= %s, fair= %s, "
                         L"otype= %d, uv= %s, colorLess= %s",
                         m_loop->getNumberOfVertices(), length, boolText(m_remesh), boolText(m_fair), m_outputType,
                         boolText(m_source->isParameterized()), boolText(m_colorLess));
        if (hasDirection())
            logger.printLine(eLogLevelDetail3, L"direction= (%g %g  %g)", m_direction[0], m_direction[1],
                             m_direction[2]);
        std::wostringstream text;
        text << L"loop= (";
        std::vector<std::int32_t> ids;
        m_loop->getVertexIds(ids);
        for (std::size_t i = 0; i < ids.size(); ++i) text << (i ? L" " : L"") << ids[i];
        text << L")";
        logger.printLine(eLogLevelDetail3, L"%s", text.str().c_str());
    }

    m_status = ePolySuccess;
    m_curved = false;
    m_progress = getPolyProgressManager();

    const int prepared = prepareLoop(trace);
    if (prepared < 0) {
        m_status = prepared;
        return;
    }
    if (trace) {
        const int n = m_workLoop->getNumberOfVertices();
        logger.printLine(eLogLevelDetail2, L" fillhole has %d vertices.", n);
        for (int i = 0; i < n; ++i) {
            std::int32_t id = -1;
            Numerix::PointT<double, 3> p{0.0, 0.0, 0.0};
            m_workLoop->getVertexId(i, id);
            m_workLoop->getCoordinatesOfVertex(i, p);
            logger.printLine(eLogLevelDetail2, L" fillhole[%d] id= %d, coord= %g %g %g", i, id, p[0], p[1], p[2]);
        }
    }
    if (m_progress->checkStopRequest()) {
        m_status = ePolyStopped;
        return;
    }

    // Target lengths and, for the fairing, the fixed rows: the ring around the
    // hole is taken before the patch joins the mesh.
    if (m_remesh) {
        std::unordered_set<std::int32_t> outerRing;
        reMesh_Init(outerRing);
        if (m_progress->checkStopRequest()) {
            m_status = ePolyStopped;
            return;
        }
        if (m_fair) {
            prepareFairing(outerRing);
            if (m_progress->checkStopRequest()) {
                m_status = ePolyStopped;
                return;
            }
        }
    }

    const int filled = Fill();
    if (filled < 0) {
        m_status = filled == ePolyAllocationFailed ? ePolyAllocationFailed : ePolyStepFailed;
        return;
    }
    if (filled == ePolyStopped) {
        m_status = ePolyStopped;
        return;
    }

    if (m_remesh) {
        const int remeshed = reMesh();
        if (remeshed < 0) {
            m_status = remeshed == ePolyAllocationFailed ? ePolyAllocationFailed : ePolyStepFailed;
            return;
        }
        if (remeshed == ePolyStopped) {
            m_status = ePolyStopped;
            return;
        }
        if (!m_round) smoothInnerVertices(0.5);
        if (m_fair) {
            const int faired = fairing();
            if (faired == ePolyAllocationFailed || faired == ePolyStopped) {
                m_status = faired;
                return;
            }
            // The patch stays as refined: filled, but not faired.
            if (faired < 0) m_status = 1;
        }
    }

    if (!m_colorLess) {
        // An unfaired patch stays reported unless the transfer is incomplete.
        const int colored = colorFaces();
        if (colored < 0)
            m_status = ePolyStepFailed;
        else if (colored != ePolySuccess)
            m_status = colored;
    } else if (m_materials) {
        std::vector<std::int32_t> attributeIds;
        std::vector<FaceAttributeU> initialValues;
        m_work->getAttributeList(attributeIds, &initialValues);
        FaceAttributeU value{};
        value.iValue = -1;
        for (std::size_t k = 0; k < attributeIds.size(); ++k)
            if (attributeIds[k] == eFaceAttrMaterial) value = initialValues[k];
        for (std::int32_t f : m_newFaces) m_work->setAttribute(f, eFaceAttrMaterial, value, false);
    }
    if (m_colorLess && m_uv)
        if (auto* uvMesh = dynamic_cast<ParameterizedPolyHedronI*>(m_work))
            for (std::int32_t f : m_newFaces) uvMesh->deleteUVFaceOfFace(f, nullptr, false);
    if (trace)
        logger.printLine(eLogLevelInfo, L"exit PolyHoleFiller::execute. status= %d, %d face(s) created.", m_status,
                         static_cast<int>(m_newFaces.size()));
}

} // namespace Facetta
