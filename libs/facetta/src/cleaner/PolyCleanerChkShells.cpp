// The small-shell and lapped-shell checks: shells judged by their face counts
// or found lying on another shell, deleted in Correct mode.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>

#include <algorithm>

namespace Facetta::PolyCleanerChecks {

namespace {

struct ShellsGuard {
    std::vector<PolyShellI*> shells;
    ~ShellsGuard() {
        for (PolyShellI* s : shells) delete s;
    }
};

// Deletes the faces of the result's shells (their vertices stay) and empties
// the shell list; the count stays.
int removeShells(PolyHedronI& mesh, PolyInspectResult& result, const wchar_t* step) {
    PolyProgressManagerI* progress = getPolyProgressManager();
    std::vector<std::int32_t> faces, shellFaces;
    for (PolyShellI*& shell : result.shells) {
        if (!shell->getAllFace(shellFaces)) {
            logAlways(eLogLevelFailure, L"PolyCleaner::%s->PolyShell::getAllFace FAILED.", step);
            return ePolyStepFailed;
        }
        faces.insert(faces.end(), shellFaces.begin(), shellFaces.end());
        delete shell;
        shell = nullptr;
        if (progress->checkStopRequest()) {
            result.shells.erase(std::remove(result.shells.begin(), result.shells.end(), nullptr), result.shells.end());
            return ePolyStopped;
        }
    }
    result.shells.clear();
    for (std::int32_t f : faces) {
        const int status = mesh.deleteFace(f, false, nullptr, true);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::%s->PolyHedron::deleteFace. status= %d", step, status);
            return status < 0 ? status : ePolyStepFailed;
        }
        if (progress->checkStopRequest()) return ePolyStopped;
    }
    return ePolySuccess;
}

} // namespace

int chkSmallShell(PolyCleanerContext& context, PolyInspectMode mode, PolySmallShellMethod method, int number,
                  InspectResultSlot& slot) {
    auto owned = std::make_unique<PolySmallShellResult>();
    PolySmallShellResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkSmallShell");
    PolyHedronI& mesh = *context.mesh;

    if (method == PolySmallShellMethod::KeepLargest && number < 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkSmallShell: number of shells to keep %d is negative.", number);
        return ePolyBadArgument;
    }
    ShellsGuard guard;
    int status = mesh.getShells(guard.shells, -1);
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkSmallShell->PolyHedron::getShells. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    if (trace && logger.getLogLevel() <= eLogLevelDetail2) {
        std::vector<PolyLoopI*> loops;
        for (std::size_t i = 0; i < guard.shells.size(); ++i) {
            PolyShellI* shell = guard.shells[i];
            // The closed flag is known after the shell's boundary was computed.
            shell->getOutLoops(loops);
            logger.printLine(eLogLevelDetail2, L" shell %d has %d face(s), %s.", static_cast<int>(i),
                             shell->getNumberOfFaces(), shell->isClosed() ? L"closed" : L"open");
        }
    }
    if (getPolyProgressManager()->checkStopRequest()) return ePolyStopped;
    const int n = static_cast<int>(guard.shells.size());
    context.shellCount = n;

    std::vector<PolyShellI*>& shells = guard.shells;
    if (method == PolySmallShellMethod::KeepLargest) {
        if (number < n) {
            std::stable_sort(shells.begin(), shells.end(), [](const PolyShellI* a, const PolyShellI* b) {
                return a->getNumberOfFaces() > b->getNumberOfFaces();
            });
            result.shells.assign(shells.begin() + number, shells.end());
            shells.resize(static_cast<std::size_t>(number));
        }
    } else if (method == PolySmallShellMethod::ByFaceCount) {
        std::vector<PolyShellI*> kept;
        for (PolyShellI* shell : shells) (shell->getNumberOfFaces() <= number ? result.shells : kept).push_back(shell);
        shells = std::move(kept);
    }
    result.count = static_cast<int>(result.shells.size());
    if (trace)
        logger.printLine(eLogLevelInfo, L"PolyCleaner::chkSmallShell: method= %d, number= %d, num= %d",
                         static_cast<int>(method), number, result.count);

    if (mode == PolyInspectMode::Detect) return ePolySuccess;
    if (method == PolySmallShellMethod::ByFaceCount && n > 0 && result.count == n) {
        // Removing every shell would leave nothing of the mesh.
        logAlways(eLogLevelFailure, L"PolyCleaner::chkSmallShell. 全シェルが除去対象となったので無視");
        return 1;
    }
    return removeShells(mesh, result, L"chkSmallShell");
}

int chkLappedShell(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& slot) {
    auto owned = std::make_unique<PolyLappedShellResult>();
    PolyLappedShellResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkLappedShell");
    PolyHedronI& mesh = *context.mesh;

    // A single shell cannot lie on another one.
    if (context.shellCount != 1) {
        const double tolerance[2] = {threshold, kCheckAngleTolerance};
        const int status = PolyHedronOperator::checkOverlappedShell(mesh, tolerance, result.shells);
        if (status != 0) {
            logAlways(eLogLevelFailure,
                      L"PolyCleaner::chkLappedShell->PolyHedronOperator::checkOverlappedShell. status= %d", status);
            if (status < 0 || status == ePolyStopped) return status;
        }
        result.count = static_cast<int>(result.shells.size());
    }
    if (trace) logger.printLine(eLogLevelInfo, L"PolyCleaner::chkLappedShell: num= %d", result.count);

    if (mode == PolyInspectMode::Detect) return ePolySuccess;
    return removeShells(mesh, result, L"chkLappedShell");
}

} // namespace Facetta::PolyCleanerChecks
