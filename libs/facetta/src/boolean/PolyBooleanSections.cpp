// Cross sections of the ear-clipping boolean: their computation, the
// polylines handed out, the through-hole selection and the section edges of
// a finished run.

#include "boolean/PolyBoolean.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Facetta {

namespace {

struct SectionRecordS {
    Numerix::PointT<double, 3> gravity;
    int index = -1;
    double distance = 0.0;
};

} // namespace

int PolyBoolean::computeSections(const wchar_t* prefix, bool trace, std::vector<Section>& rawChains) {
    const double pair[2] = {m_booleanTolerance, m_angleTolerance};
    const int status = PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual(m_base, m_operand, pair, m_sections,
                                                                              rawChains, &m_intersections);
    LoggerI& logger = GetLogger(nullptr);
    if (trace)
        logger.printLine(4,
                         L"%s -> PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual status=%d\n\tsize of "
                         L"m_SectPoFVecVec= %d, wSectPoFVecVec_CRS= %d, size of m_iSect= %d",
                         prefix, status, static_cast<int>(m_sections.size()), static_cast<int>(rawChains.size()),
                         static_cast<int>(m_intersections.size()));
    return status;
}

PolyLineI* PolyBoolean::makeSectionPolyLine(const Section& section) const {
    const double pair[2] = {m_booleanTolerance, m_angleTolerance};
    PolyLineI* line = PolyLineFactory::createPolyLine(pair, 3);
    if (!line) return nullptr;
    for (std::size_t i = 0; i < section.size(); i += 2) line->addPoint(section[i].point, true);
    if (!section.empty() && section.size() % 2 == 0) line->addPoint(section.back().point, true);
    return line;
}

int PolyBoolean::rebuildChainPolyLines(const std::vector<Section>& rawChains) {
    releaseChainPolyLines();
    for (const Section& chain : rawChains) {
        PolyLineI* line = makeSectionPolyLine(chain);
        if (!line) return -10;
        if (line->getNumberOfPoints() < 2) {
            delete line;
            continue;
        }
        m_chainPolyLines.push_back(line);
    }
    return 0;
}

int PolyBoolean::detectIntersection(std::vector<PolyLineI*>& polylines) {
    LoggerI& logger = GetLogger(nullptr);
    const wchar_t* name = L"Facetta::PolyBoolean::detectIntersection";
    const bool trace = logger.isEnabled(name);
    if (trace) logger.printLine(4, L"--- begin %s ---", name);
    if (!m_base || !m_operand) return -17;

    std::vector<Section> rawChains;
    m_sections.clear();
    const int status = computeSections(L"PolyBoolean::detectIntersection", trace, rawChains);
    if (status == 1 || status == 2 || status == 256) return status;
    if (status < 0) return -9;

    if (rebuildChainPolyLines(rawChains) != 0) return -10;

    polylines.clear();
    for (std::size_t i = 0; i < m_sections.size();) {
        PolyLineI* line = makeSectionPolyLine(m_sections[i]);
        if (!line) return -10;
        if (line->getNumberOfPoints() < 2) {
            delete line;
            m_sections.erase(m_sections.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        polylines.push_back(line);
        ++i;
    }
    return 0;
}

void PolyBoolean::getSectionEdges(std::vector<PolyEdgeS>& edges) {
    edges.clear();
    // Vertices removed by the seam clean-up have no new id: such edges are
    // no longer edges of the result.
    for (const PolyEdgeS& e : m_sectionEdges[0]) {
        const auto a = m_vertexIdMap.find(e[0]);
        const auto b = m_vertexIdMap.find(e[1]);
        if (a == m_vertexIdMap.end() || b == m_vertexIdMap.end()) continue;
        edges.emplace_back(static_cast<std::int32_t>(a->second), static_cast<std::int32_t>(b->second));
    }
}

int PolyBoolean::selectForThroughHole(std::vector<Section>& sections) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyBoolean::selectForThroughHole");
    if (trace)
        logger.printLine(4, L"enter PolyBoolean::selectForThroughHole, length of section= %d",
                         static_cast<int>(sections.size()));

    const Point3& p = m_throughHolePoint;
    const Point3& d = m_throughHoleDirection;
    std::vector<SectionRecordS> records;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        SectionRecordS r;
        r.gravity = Point3(0.0, 0.0, 0.0);
        int count = 0;
        for (std::size_t k = 0; k < sections[i].size(); k += 2, ++count)
            r.gravity += Point3(sections[i][k].point[0], sections[i][k].point[1], sections[i][k].point[2]);
        if (count > 0) r.gravity = r.gravity / static_cast<double>(count);
        r.index = static_cast<int>(i);
        r.distance = std::abs((r.gravity - p).dot(d));
        records.push_back(r);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const SectionRecordS& a, const SectionRecordS& b) { return a.distance < b.distance; });

    const std::size_t wanted = m_throughHoleMode == 1 ? 1 : 2;
    std::vector<int> selected;
    for (std::size_t pos = 0; pos < records.size();) {
        const SectionRecordS& r = records[pos];
        const bool outside = isPointOutsideLoop(r.gravity, sections[static_cast<std::size_t>(r.index)], d);
        if (trace)
            logger.printLine(3, L"wdist[%d] dist %g index %d, gcInLoop= %d", static_cast<int>(pos), r.distance,
                             r.index, outside ? 1 : 0);
        if (!outside) {
            selected.push_back(r.index);
            if (selected.size() == wanted) {
                records.resize(pos + 1);
                break;
            }
            ++pos;
        } else if (pos == 0) {
            records.erase(records.begin());
        } else {
            ++pos;
        }
    }
    if (selected.empty()) records.clear();

    if (selected.size() == 1) {
        if (!records.empty()) records.resize(1);
    } else if (selected.size() == 2) {
        const SectionRecordS& first = records.front();
        const SectionRecordS& last = records.back();
        Point3 n0(0.0, 0.0, 0.0), n1(0.0, 0.0, 0.0);
        const Section& s0 = sections[static_cast<std::size_t>(first.index)];
        const Section& s1 = sections[static_cast<std::size_t>(last.index)];
        if (!s0.empty()) m_base->getNormalOfFace(s0.front().faceId, n0);
        if (!s1.empty()) m_base->getNormalOfFace(s1.front().faceId, n1);
        if (trace) {
            logger.printLine(2, L"wdist[0] dist= %g, gc(%g %g %g), f%d nrm(%g %g %g)", first.distance,
                             first.gravity[0], first.gravity[1], first.gravity[2], s0.empty() ? -1 : s0.front().faceId,
                             n0[0], n0[1], n0[2]);
            logger.printLine(2, L"wdist[1] dist= %g, gc(%g %g %g), f%d nrm(%g %g %g)", last.distance, last.gravity[0],
                             last.gravity[1], last.gravity[2], s1.empty() ? -1 : s1.front().faceId, n1[0], n1[1],
                             n1[2]);
        }
        if (n0.dot(n1) >= 0.0 || (last.gravity - first.gravity).dot(n0) >= 0.0) return -13;
    }

    std::vector<char> keep(sections.size(), 0);
    for (const SectionRecordS& r : records) keep[static_cast<std::size_t>(r.index)] = 1;
    std::vector<Section> remained;
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (keep[i]) remained.push_back(std::move(sections[i]));
    sections = std::move(remained);
    if (trace)
        logger.printLine(4, L"exit PolyBoolean::selectForThroughHole, %d section(s) remained.",
                         static_cast<int>(sections.size()));
    return 0;
}

} // namespace Facetta
