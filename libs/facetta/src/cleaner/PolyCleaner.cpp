// The cleaning driver: runs the orders in turn over one mesh, with tracing,
// the caller's progress band and the stop rule, into one result holder.
#include "cleaner/PolyCleaner.h"

#include "cleaner/PolyResultCleaner.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyInspectOrderI.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/PolyProgressManagerI.h>

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

namespace Facetta {

namespace {

const wchar_t* const kItemNames[] = {L"OuterLoop",   L"NrmOrientation",   L"TJunction", L"ShortEdge",  L"SmallFace",
                                     L"SkewedFace",  L"NonManifold",      L"Hole",      L"FoldedFace", L"SmallShell",
                                     L"LappedShell", L"SelfIntersection", L"SharpFold"};

const wchar_t* itemName(PolyInspectionItem item) {
    const int index = static_cast<int>(item);
    if (index < 0 || index >= static_cast<int>(std::size(kItemNames))) return L"Unknown";
    return kItemNames[index];
}

int asInt(bool value) { return value ? 1 : 0; }

// The level-4 line naming the order about to run and its parameters.
void traceOrder(LoggerI& logger, int index, const PolyInspectOrderI& order, const PolyHedronI* mesh) {
    const wchar_t* mode = order.getMode() == PolyInspectMode::Detect ? L"detect" : L"correct";
    const wchar_t* name = itemName(order.identity());
    const void* ply = mesh;
    constexpr int level = eLogLevelInfo;
    switch (order.identity()) {
    case PolyInspectionItem::OuterLoop:
    case PolyInspectionItem::NrmOrientation:
        logger.printLine(level, L"PolyCleaner::execute: iteration %d %s %s ply= %p", index, mode, name, ply);
        return;
    case PolyInspectionItem::TJunction:
    case PolyInspectionItem::ShortEdge:
    case PolyInspectionItem::SkewedFace:
    case PolyInspectionItem::FoldedFace:
    case PolyInspectionItem::LappedShell:
        logger.printLine(level, L"PolyCleaner::execute: iteration %d %s %s, tol=%g ply= %p", index, mode, name,
                         order.getThreshold(), ply);
        return;
    case PolyInspectionItem::SmallFace:
        logger.printLine(level, L"PolyCleaner::execute: iteration %d %s %s, tol=%g angle=%g ply= %p", index, mode, name,
                         order.getThreshold(), order.getDihedralAngle(), ply);
        return;
    case PolyInspectionItem::NonManifold:
        logger.printLine(level, L"PolyCleaner::execute: iteration %d %s %s, tol=%g adjustmode=%d ply= %p", index, mode,
                         name, order.getThreshold(), static_cast<int>(order.getNmAdjustMode()), ply);
        return;
    case PolyInspectionItem::Hole: {
        bool fair = false, easy = false, shell = false;
        order.getFillingMode(fair, easy, &shell);
        logger.printLine(level, L"PolyCleaner::execute: iteration %d %s %s, f%d e%d s%d, enum=%d tol=%g ply= %p", index,
                         mode, name, asInt(fair), asInt(easy), asInt(shell), order.getNumber(), order.getThreshold(),
                         ply);
        return;
    }
    case PolyInspectionItem::SmallShell:
        logger.printLine(level, L"PolyCleaner::execute: iteration %d %s %s, mtd%d num=%d ply= %p", index, mode, name,
                         static_cast<int>(order.getSmallShellMode()), order.getNumber(), ply);
        return;
    case PolyInspectionItem::SelfIntersection: {
        const auto [boundarySet, tolerance, number, flag] = order.getIsectParam();
        if (boundarySet)
            logger.printLine(level,
                             L"PolyCleaner::execute: iteration %d %s %s, bndLimit=%d allowMultiBoundaries%d ply= %p",
                             index, mode, name, number, asInt(flag), ply);
        else
            logger.printLine(level, L"PolyCleaner::execute: iteration %d %s %s, tol=%g num=%d adjust%d ply= %p", index,
                             mode, name, tolerance, number, asInt(flag), ply);
        return;
    }
    case PolyInspectionItem::SharpFold: {
        int detectMode = 0;
        bool iteration = false;
        order.getSharpFoldMode(detectMode, iteration);
        logger.printLine(level, L"PolyCleaner::execute: iteration %d %s %s, angle=%g detect=%d iteration%d ply= %p",
                         index, mode, name, order.getThreshold(), detectMode, asInt(iteration), ply);
        return;
    }
    }
    logger.printLine(level, L"PolyCleaner::execute: iteration %d %s %s, ply= %p", index, mode, name, ply);
}

// Lists the vertices with a coordinate that is not finite, when there are any.
void traceNonFiniteVertices(LoggerI& logger, const PolyHedronI& mesh) {
    const PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud) return;
    std::wstring ids;
    std::int32_t position = -1;
    while (cloud->getNextPoint(position) == 0) {
        const double* p = cloud->getPointerOfPoint(position);
        if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) continue;
        if (!ids.empty()) ids += L' ';
        ids += std::to_wstring(position);
    }
    if (!ids.empty()) logger.printLine(eLogLevelInfo, L"Infinite vertices (%s)", ids.c_str());
}

std::wstring widen(const char* text) {
    std::wstring wide;
    for (const char* c = text; c && *c; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return wide;
}

} // namespace

PolyCleanerI* createCleaner() { return new PolyCleaner(); }

PolyCleaner::~PolyCleaner() = default;

void PolyCleaner::setPolyHedron(PolyHedronI* mesh) {
    m_context.mesh = mesh;
    forgetCounts();
}

void PolyCleaner::clearOrders() { m_orders.clear(); }

void PolyCleaner::addOrder(PolyInspectOrderI* order) {
    if (order) m_orders.emplace_back(order);
}

void PolyCleaner::addOrders(const std::vector<PolyInspectOrderI*>& orders) {
    for (PolyInspectOrderI* order : orders) addOrder(order);
}

void PolyCleaner::setProgressRange(double start, double end) {
    m_progressStart = start;
    m_progressEnd = end;
}

bool PolyCleaner::bandInForce() const {
    return 0.0 <= m_progressStart && m_progressStart < m_progressEnd && m_progressEnd <= 100.0;
}

void PolyCleaner::forgetCounts() {
    m_context.shellCount = -1;
    m_context.loopCount = -1;
}

ResultPolyCleanerI* PolyCleaner::execute() {
    try {
        return run().release();
    } catch (const std::bad_alloc& e) {
        logAlways(eLogLevelError, L"PolyCleaner::execute. !! %s !!", widen(e.what()).c_str());
    } catch (const std::length_error& e) {
        logAlways(eLogLevelError, L"PolyCleaner::execute. !! %s !!", widen(e.what()).c_str());
    }
    return nullptr;
}

std::unique_ptr<PolyResultCleaner> PolyCleaner::run() {
    auto holder = std::make_unique<PolyResultCleaner>();
    PolyHedronI* mesh = m_context.mesh;
    if (!mesh) {
        holder->setStatus(-14);
        return holder;
    }
    holder->setPolyHedron(mesh);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::execute");
    PolyProgressManagerI* progress = getPolyProgressManager();
    // The caller may have edited the mesh since the last run.
    forgetCounts();

    const int n = static_cast<int>(m_orders.size());
    const bool band = bandInForce();
    for (int i = 0; i < n; ++i) {
        const PolyInspectOrderI& order = *m_orders[static_cast<std::size_t>(i)];
        if (trace) traceOrder(logger, i, order, mesh);

        m_context.hasSubBand = band;
        if (band) {
            const double width = m_progressEnd - m_progressStart;
            m_context.subBandStart = static_cast<double>(i) / n * width + m_progressStart;
            m_context.subBandEnd = static_cast<double>(i + 1) / n * width + m_progressStart;
        }
        InspectResultSlot result;
        const int status = runStep(order, result);
        const bool correct = order.getMode() != PolyInspectMode::Detect;
        // A repair changes what the counts describe.
        if (correct) forgetCounts();
        if (status < 0 || status == ePolyStopped) {
            holder->setStatus(status);
            return holder;
        }
        // A declined small-shell removal is reported, and its result (the
        // shells it would have removed) kept like any other.
        if (status == 1 && order.identity() == PolyInspectionItem::SmallShell) holder->setStatus(1);
        const bool known = result != nullptr;
        holder->addResult(std::move(result));

        if (trace && (correct || !known)) traceNonFiniteVertices(logger, *mesh);
        if (band)
            progress->updateProgress(
                static_cast<int>(static_cast<double>(i + 1) / n * (m_progressEnd - m_progressStart) + m_progressStart));
    }
    if (trace) {
        const PolyInspectResultI* first = holder->getResult(0);
        logger.printLine(eLogLevelInfo, L"exit PolyCleaner::execute: stat= %d, num[0]= %d", holder->getStatus(),
                         first ? first->getNumber(nullptr) : -1);
    }
    return holder;
}

int PolyCleaner::runStep(const PolyInspectOrderI& order, InspectResultSlot& result) {
    using namespace PolyCleanerChecks;
    PolyCleanerContext& c = m_context;
    const PolyInspectMode mode = order.getMode();
    switch (order.identity()) {
    case PolyInspectionItem::OuterLoop:
        return chkOuterLoop(c, result);
    case PolyInspectionItem::NrmOrientation:
        return chkNrmOrientation(c, mode, result);
    case PolyInspectionItem::TJunction:
        return chkTJunction(c, mode, order.getThreshold(), result);
    case PolyInspectionItem::ShortEdge:
        return chkShortEdge(c, mode, order.getThreshold(), result);
    case PolyInspectionItem::SmallFace:
        return chkSmallFace(c, mode, order.getThreshold(), order.getDihedralAngle(), result);
    case PolyInspectionItem::SkewedFace:
        return chkSkewedFace(c, mode, order.getThreshold(), result);
    case PolyInspectionItem::NonManifold:
        return chkNonManifold(c, mode, order.getThreshold(), order.getNmAdjustMode(), result);
    case PolyInspectionItem::Hole: {
        bool fair = false, easy = false, shell = false;
        order.getFillingMode(fair, easy, &shell);
        return chkHole(c, mode, easy, fair, shell, order.getNumber(), order.getThreshold(), result);
    }
    case PolyInspectionItem::FoldedFace:
        return chkFoldedFace(c, mode, order.getThreshold(), result);
    case PolyInspectionItem::SmallShell:
        return chkSmallShell(c, mode, order.getSmallShellMode(), order.getNumber(), result);
    case PolyInspectionItem::LappedShell:
        return chkLappedShell(c, mode, order.getThreshold(), result);
    case PolyInspectionItem::SelfIntersection: {
        const auto [boundarySet, tolerance, number, flag] = order.getIsectParam();
        if (boundarySet) return chkSelfCrossing(c, mode, number, flag, result);
        return chkSelfIntersection(c, mode, tolerance, number, flag, result);
    }
    case PolyInspectionItem::SharpFold: {
        int detectMode = 0;
        bool iteration = false;
        order.getSharpFoldMode(detectMode, iteration);
        return chkSharpFold(c, mode, detectMode, order.getThreshold(), iteration, result);
    }
    }
    // An order of no known kind runs nothing and adds nothing.
    return ePolySuccess;
}

} // namespace Facetta
