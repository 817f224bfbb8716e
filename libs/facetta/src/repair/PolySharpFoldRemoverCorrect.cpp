// Sharp-fold remover: correction passes and the joining of ridge lines.
#include "repair/PolySharpFoldRemover.h"

#include "mesh/TraceScope.h"
#include "mesh/IdListText.h"

#include <facetta/PolyLineI.h>
#include <facetta/PolyProgressManagerI.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Facetta {

namespace {

constexpr int kIterationLimit = 50;

bool isClosedRidge(const std::vector<std::int32_t>& ridge) { return ridge.size() >= 2 && ridge.front() == ridge.back(); }

// 0 below 8 ridges; otherwise 2^(floor(log2 r) - 2) - 1, so that the first
// pass asks and reports at most about eight times.
int progressMask(std::size_t ridges) {
    if (ridges < 8) return 0;
    int log2 = 0;
    while ((ridges >> (log2 + 1)) != 0) ++log2;
    return (1 << (log2 - 2)) - 1;
}

const wchar_t* trueFalse(bool value) { return value ? L"true" : L"false"; }

} // namespace

std::vector<PolySharpFoldRemover::Ridge> PolySharpFoldRemover::alignRidges() const {
    TraceScope trace("Facetta::PolySharpFoldRemover::alignRidges", TraceScope::EnterExit);
    trace.info(L"enter PolySharpFoldRemover::alignRidges: %d convex, %d concave ridges",
               static_cast<int>(m_convexLines.size()), static_cast<int>(m_concaveLines.size()));

    std::vector<Ridge> closed;
    std::vector<Ridge> open;
    std::size_t convexOpen = 0;
    auto sort = [&](const std::vector<PolyLineI*>& lines, bool convex) {
        for (const PolyLineI* line : lines) {
            Ridge ids;
            line->getIdsOfPoints(ids);
            if (line->isClosed()) {
                closed.push_back(std::move(ids));
            } else {
                open.push_back(std::move(ids));
                if (convex) ++convexOpen;
            }
        }
    };
    sort(m_convexLines, true);
    sort(m_concaveLines, false);

    if (m_convexLines.empty() || m_concaveLines.empty()) {
        closed.insert(closed.end(), open.begin(), open.end());
        return closed;
    }
    if (trace.on()) {
        for (std::size_t i = 0; i < open.size(); ++i)
            trace.line(2, L"%s[%d]= %s", i < convexOpen ? L"convex" : L"concave", static_cast<int>(i),
                       idListText(open[i]).c_str());
    }

    // A convex and a concave line that meet end to end belong to one ridge.
    auto takeLineAt = [&](std::int32_t end) {
        const auto it = std::find_if(open.begin(), open.end(),
                                     [&](const Ridge& line) { return line.front() == end || line.back() == end; });
        if (it == open.end()) return Ridge();
        Ridge line = std::move(*it);
        open.erase(it);
        return line;
    };
    while (!open.empty()) {
        Ridge chain = std::move(open.back());
        open.pop_back();
        std::int32_t head = chain.front(), tail = chain.back();
        while (tail != head) {
            Ridge line = takeLineAt(tail);
            if (line.empty()) break;
            if (line.front() != tail) std::reverse(line.begin(), line.end());
            chain.insert(chain.end(), line.begin() + 1, line.end());
            tail = chain.back();
        }
        while (tail != head) {
            Ridge line = takeLineAt(head);
            if (line.empty()) break;
            if (line.back() != head) std::reverse(line.begin(), line.end());
            chain.insert(chain.begin(), line.begin(), line.end() - 1);
            head = chain.front();
        }
        closed.push_back(std::move(chain));
    }

    trace.info(L"exit PolySharpFoldRemover::alignRidges: %d connected ridges", static_cast<int>(closed.size()));
    if (trace.on()) {
        for (std::size_t i = 0; i < closed.size(); ++i)
            trace.line(2, L"result[%d]= %s", static_cast<int>(i), idListText(closed[i]).c_str());
    }
    return closed;
}

int PolySharpFoldRemover::correct(int& remaining, bool iterationMode, PolyHedronI* mesh, bool planarizerMode) {
    if (!m_target.mMasterSP) return -14;
    remaining = 0;
    TraceScope trace("Facetta::PolySharpFoldRemover::correct", TraceScope::EnterExit);
    trace.info(L"enter PolySharpFoldRemover::correct: mode= %d, angle= %g, iterationMode= %s, planarizerMode= %s",
               m_mode, m_foldAngle, trueFalse(iterationMode), trueFalse(planarizerMode));
    PolyProgressManagerI* sink = getPolyProgressManager();

    int status = 0;
    if (!(m_state & 1) && (status = detect(nullptr, nullptr)) != 0) return status;
    if (m_convexLines.empty() && m_concaveLines.empty()) return 1;

    m_workMesh = mesh ? mesh : m_target.mMasterSP;
    const double start = m_progressStart, span = m_progressEnd - m_progressStart;
    auto lineCount = [&] { return static_cast<int>(m_convexLines.size() + m_concaveLines.size()); };

    // First pass over every ridge.
    std::vector<Ridge> ridges = alignRidges();
    const auto r = ridges.size();
    const int mask = progressMask(r);
    trace.info(L" sharpFoldRemover: num= %d, mask= %x", static_cast<int>(r), mask);
    const double share = iterationMode ? 0.5 : 1.0;
    int collapsed = 0;
    for (std::size_t i = 0; i < r; ++i) {
        int count = 0;
        if ((status = unfoldPolyline(ridges[i], count)) != 0) return status;
        collapsed += count;
        if ((static_cast<int>(i) & mask) == 0) {
            if (sink->checkStopRequest()) return 256;
            sink->updateProgress(static_cast<int>(start + span * share * static_cast<double>(i + 1) /
                                                              static_cast<double>(r)));
        }
    }
    if ((status = detect(nullptr, m_workMesh)) != 0) return status;
    remaining = lineCount();

    // Repeated passes while vertices collapse.
    if (collapsed > 0 && iterationMode) {
        int k = 1;
        int sum = 0;
        do {
            ridges = alignRidges();
            trace.line(3, L"  sharpFoldRemover: iteration %d, %d folded", k, static_cast<int>(ridges.size()));
            sum = 0;
            for (Ridge& ridge : ridges) {
                int count = 0;
                if ((status = unfoldPolyline(ridge, count)) != 0) return status;
                sum += count;
            }
            trace.line(3, L"    sharpFoldRemover: iteration %d, %d collapsed", k, sum);
            if (sink->checkStopRequest()) return 256;
            if ((status = detect(nullptr, m_workMesh)) != 0) return status;
            sink->updateProgress(std::min(static_cast<int>(start + span * (k / 50.0 + 0.5)),
                                          static_cast<int>(m_progressEnd - 1)));
            ++k;
        } while (sum > 0 && k < kIterationLimit);
        remaining = lineCount();

        // Planarizer passes over the open ridges, numbered on from there.
        if (k < kIterationLimit && remaining > 0 && planarizerMode) {
            do {
                ridges = alignRidges();
                trace.line(3, L"  sharpFoldRemover: iteration2 %d, %d folded", k, static_cast<int>(ridges.size()));
                sum = 0;
                for (Ridge& ridge : ridges) {
                    if (isClosedRidge(ridge) || ridge.size() < 3) continue;
                    int count = 0;
                    if ((status = unfoldMore(ridge, count)) != 0) return status;
                    sum += count;
                }
                trace.line(3, L"    sharpFoldRemover: iteration2 %d, %d collapsed", k, sum);
                if (sink->checkStopRequest()) return 256;
                if ((status = detect(nullptr, m_workMesh)) != 0) return status;
                ++k;
            } while (sum > 0 && k < kIterationLimit);
            remaining = lineCount();
        }
    }
    trace.info(L"exit PolySharpFoldRemover::correct: numRemain= %d", remaining);
    return 0;
}

} // namespace Facetta
