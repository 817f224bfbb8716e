// Boundary loops of a mesh sorted into holes, slits, outer borders and large loops.
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyCleanerLoops.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Facetta {

namespace {

// Releases the shells (and with them the loops they handed out) on every way out.
struct ShellsGuard {
    std::vector<PolyShellI*> shells;
    ~ShellsGuard() {
        for (PolyShellI* s : shells) delete s;
    }
};

struct KeyedLoop {
    double key;
    const PolyLoopI* loop;
};

} // namespace

int getLoopsToFill(PolyHedronI& mesh, bool shell, std::vector<PolyLoopI*>& holes, std::vector<PolyLoopI*>& slits,
                   std::vector<PolyLoopI*>* outmosts, int* edgeLimit, std::vector<PolyLoopI*>* largeLoops,
                   int* openBoundaries, bool byLength) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::getLoopsToFill");

    holes.clear();
    slits.clear();
    if (outmosts) outmosts->clear();
    if (largeLoops) largeLoops->clear();
    if (openBoundaries) *openBoundaries = 0;

    ShellsGuard guard;
    int status = mesh.getShells(guard.shells, -1);
    if (status < 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::getLoopsToFill->PolyHedron::getShells. status= %d", status);
        return status;
    }
    PolyProgressManagerI* progress = getPolyProgressManager();
    if (progress->checkStopRequest()) return ePolyStopped;

    // A copy of the loop goes to the list, or nowhere when the list is not given.
    auto copyTo = [&](const PolyLoopI* loop, std::vector<PolyLoopI*>* list) -> int {
        if (!list) return 0;
        std::vector<std::int32_t> ids;
        loop->getVertexIds(ids);
        PolyLoopI* copy = PolyLineFactory::createPolyLoop(&mesh, ids);
        if (!copy) {
            logAlways(eLogLevelError, L"PolyCleaner::getLoopsToFill->PolyLineFactory::createPolyLoop failed.");
            return ePolyAllocationFailed;
        }
        list->push_back(copy);
        return 0;
    };
    auto fits = [&](const PolyLoopI* loop) { return !edgeLimit || loop->getNumberOfVertices() <= *edgeLimit; };

    std::vector<PolyLoopI*> loops;
    std::vector<KeyedLoop> ordered;
    for (PolyShellI* s : guard.shells) {
        int open = 0;
        status = s->getOutLoops(loops, openBoundaries ? &open : nullptr);
        if (status < 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::getLoopsToFill->PolyShell::getOutLoops. status= %d", status);
            return status;
        }
        if (openBoundaries) *openBoundaries += open;

        ordered.clear();
        for (const PolyLoopI* loop : loops) {
            double area = 0.0;
            const bool measured = loop->getArea(area);
            if (trace) {
                std::int32_t first = -1;
                loop->getVertexId(0, first);
                logger.printLine(eLogLevelDetail2, L"PolyCleaner::getLoopsToFill: loop starting v(%d) num_vtx(%d)'s area= %g.",
                                 first, loop->getNumberOfVertices(), area);
            }
            if (!measured || area <= 1e-14) {
                status = copyTo(loop, fits(loop) ? &slits : largeLoops);
                if (status < 0) return status;
                continue;
            }
            double key = area;
            if (byLength && !loop->getLength(key)) key = 0.0;
            ordered.push_back({key, loop});
        }
        // Largest key first; equal keys keep the shell's order.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const KeyedLoop& a, const KeyedLoop& b) { return a.key > b.key; });
        for (std::size_t i = shell ? 1 : 0; i < ordered.size(); ++i) {
            status = copyTo(ordered[i].loop, fits(ordered[i].loop) ? &holes : largeLoops);
            if (status < 0) return status;
        }
        if (outmosts && shell && !ordered.empty()) {
            status = copyTo(ordered.front().loop, outmosts);
            if (status < 0) return status;
        }
        if (progress->checkStopRequest()) return ePolyStopped;
    }

    if (trace) {
        if (shell)
            logger.printLine(eLogLevelInfo, L"exit PolyCleaner::getLoopsToFill: shell=true %d holes & %d slits & %d outmosts found.",
                             static_cast<int>(holes.size()), static_cast<int>(slits.size()),
                             outmosts ? static_cast<int>(outmosts->size()) : 0);
        else
            logger.printLine(eLogLevelInfo, L"exit PolyCleaner::getLoopsToFill: shell=false %d holes & %d slits found.",
                             static_cast<int>(holes.size()), static_cast<int>(slits.size()));
        if (edgeLimit)
            logger.printLine(eLogLevelDetail3, L"\tedgeLimit %d %d LargeLoop found.", *edgeLimit,
                             largeLoops ? static_cast<int>(largeLoops->size()) : 0);
        if (openBoundaries && *openBoundaries > 0)
            logger.printLine(eLogLevelDetail3, L"\t%d Open Boundary found.", *openBoundaries);
    }
    return ePolySuccess;
}

} // namespace Facetta
