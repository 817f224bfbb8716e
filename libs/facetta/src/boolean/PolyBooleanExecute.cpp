// The run of the ear-clipping boolean: copies, sections, the two passes for
// the chosen operation, merge, seam clean-up and compaction.

#include "boolean/PolyBoolean.h"

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace Facetta {

namespace {

void traceUV(LoggerI& logger, const PolyHedronI* mesh, const wchar_t* format) {
    const auto* uv = dynamic_cast<const ParameterizedPolyHedronI*>(mesh);
    if (!uv) return;
    const PolyHedronI* uvMesh = uv->getUVPolyHedron();
    if (!uvMesh) return;
    const PointCloudI* cloud = uvMesh->getPointCloudI();
    logger.printLine(4, format, cloud ? cloud->getNumberOfEffectivePoints() : 0, uvMesh->getNumberOfFaces());
}

} // namespace

int PolyBoolean::Execute(PolyHedronI** result, std::vector<int>* excluded) {
    LoggerI& logger = GetLogger(nullptr);
    const wchar_t* name = L"Facetta::PolyBoolean::Execute";
    const bool trace = logger.isEnabled(name);
    if (trace) {
        if (excluded && !excluded->empty() && !m_sections.empty()) {
            logger.printLine(4, L"--- begin %s: %d section, %d except ---", name, static_cast<int>(m_sections.size()),
                             static_cast<int>(excluded->size()));
            std::wstring text = L"unusedIndices= (";
            for (std::size_t i = 0; i < excluded->size(); ++i) {
                if (i) text += L' ';
                text += std::to_wstring((*excluded)[i]);
            }
            text += L")";
            logger.printLine(4, L"%s", text.c_str());
        } else {
            logger.printLine(4, L"--- begin %s ---", name);
        }
        traceUV(logger, m_base, L"#1 Polygon has %d uvVtx & %d uvFace");
        traceUV(logger, m_operand, L"#2 Polygon has %d uvVtx & %d uvFace");
    }

    m_progress = getPolyProgressManager();
    if (result) *result = nullptr;
    // Each run starts from nothing left by an earlier one.
    clearRunState();
    if (!result) return -1;
    if (!m_base || !m_operand) return -17;

    std::unique_ptr<PolyHedronI> copyA(PolyHedronFactory::createPolyHedron(*m_base, true));
    std::unique_ptr<PolyHedronI> copyB(PolyHedronFactory::createPolyHedron(*m_operand, true));
    if (!copyA || !copyB) return -10;

    if (!reportProgress(10.0)) return 256;

    int status = 0;
    if (excluded && !excluded->empty() && !m_sections.empty()) {
        std::vector<int> indices = *excluded;
        std::sort(indices.begin(), indices.end(), std::greater<int>());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        for (int index : indices)
            if (index >= 0 && index < static_cast<int>(m_sections.size()))
                m_sections.erase(m_sections.begin() + index);
        if (m_sections.empty()) return 1;
    } else if (m_sections.empty()) {
        std::vector<Section> rawChains;
        status = computeSections(L"PolyBoolean::Execute", trace, rawChains);
        if (status != 0 && status != 1 && status != 2) status = -9;
        if (status == 0 && m_throughHole) {
            if (m_throughHoleMode == 2 && m_sections.size() < 2) {
                status = -14;
            } else {
                const int selected = selectForThroughHole(m_sections);
                if (selected < 0) status = selected;
            }
        }
        if (rebuildChainPolyLines(rawChains) != 0) status = -10;
        if (status != 0) return status;
    }

    if (!reportProgress(30.0)) return 256;

    switch (m_operation) {
    case 0:
        status = OperationCommon(copyA.get(), copyB.get(), m_base, m_operand);
        break;
    case 1: {
        std::unique_ptr<PolyHedronI> refA(PolyHedronFactory::createPolyHedron(*m_base, true));
        if (!refA) return -10;
        refA->reverseAllFaces();
        copyA->reverseAllFaces();
        status = OperationCommon(copyA.get(), copyB.get(), refA.get(), m_operand);
        if (status == 0) {
            copyA->reverseAllFaces();
            copyB->reverseAllFaces();
        }
        break;
    }
    case 2: {
        std::unique_ptr<PolyHedronI> refA(PolyHedronFactory::createPolyHedron(*m_base, true));
        std::unique_ptr<PolyHedronI> refB(PolyHedronFactory::createPolyHedron(*m_operand, true));
        if (!refA || !refB) return -10;
        refA->reverseAllFaces();
        refB->reverseAllFaces();
        copyA->reverseAllFaces();
        copyB->reverseAllFaces();
        status = OperationCommon(copyA.get(), copyB.get(), refA.get(), refB.get());
        if (status == 0) {
            copyA->reverseAllFaces();
            copyB->reverseAllFaces();
        }
        break;
    }
    default:
        status = -1;
        break;
    }
    m_currentBase = nullptr;
    m_currentOperand = nullptr;
    if (status != 0) return status;

    const bool oneHoleSection = (m_throughHoleMode % 2 != 0) && m_sections.size() == 1;
    if (!oneHoleSection && m_mergeOperand) {
        status = MergePolygon(copyA.get(), copyB.get());
        if (status != 0) return status;
    }

    *result = copyA.release();
    status = CleanPolygon(*result, m_sectionEdges[0]);
    if (status != 0) return status;

    IdMap idMap;
    std::unique_ptr<PolyHedronI> compact(PolyHedronFactory::createNonHomeomorphicPolyHedron(**result, &idMap, true));
    if (!compact) return -10;
    delete *result;
    *result = compact.release();
    for (const auto& [from, to] : idMap) m_vertexIdMap[from] = to;
    if (trace) logger.printLine(4, L"--- end %s ---", name);
    return 0;
}

} // namespace Facetta
