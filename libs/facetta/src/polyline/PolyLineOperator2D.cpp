#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLineOperator.h>

#include <numerix/AreaS.h>
#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ResultPointContainerI.h>
#include <numerix/SandBoxLease.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Numerix::SandBoxLease;
using Numerix::SandBoxScope;

struct Crossing {
    double point[2];
    int segmentA[2]; // point positions of the first line's segment
    int segmentB[2];
    double parameterA = 0.0;
    double parameterB = 0.0;
};

bool boxesOverlap(const double* a0, const double* a1, const Numerix::AABBT<double, 2>& box) {
    const double minX = std::min(a0[0], a1[0]), maxX = std::max(a0[0], a1[0]);
    const double minY = std::min(a0[1], a1[1]), maxY = std::max(a0[1], a1[1]);
    return maxX >= box.getMin()[0] && minX <= box.getMax()[0] && maxY >= box.getMin()[1] && minY <= box.getMax()[1];
}

double parameterOn(const double* x, const double* p, const double* q) {
    const double dx = q[0] - p[0], dy = q[1] - p[1];
    const double l2 = dx * dx + dy * dy;
    return l2 > 0.0 ? ((x[0] - p[0]) * dx + (x[1] - p[1]) * dy) / l2 : 0.0;
}

double distance2D(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The segments of a 2D line as point position pairs (the closing one last).
std::vector<std::pair<int, int>> segmentsOf(const PolyLineI& line) {
    std::vector<std::pair<int, int>> segments;
    const int n = line.getNumberOfPoints();
    for (int k = 1; k < n; ++k) segments.emplace_back(k - 1, k);
    if (line.isClosed() && n >= 2) segments.emplace_back(n - 1, 0);
    return segments;
}

// Drops crossings closer than the tolerance to the last one kept.
void dropNearDuplicates(std::vector<Crossing>& crossings, double tolerance) {
    std::vector<Crossing> kept;
    for (const Crossing& c : crossings)
        if (kept.empty() || distance2D(c.point, kept.back().point) >= tolerance) kept.push_back(c);
    crossings.swap(kept);
}

bool writeCrossing(ResultPointContainerI& container, int m, const Crossing& c, bool first) {
    const double point[3] = {c.point[0], c.point[1], 0.0};
    const int* segment = first ? c.segmentA : c.segmentB;
    return container.setPoint(m, point) && container.setParameter(m, first ? c.parameterA : c.parameterB) &&
           container.setInformation(m, 1, 2, segment);
}

void logArea(LoggerI& logger, int level, const Numerix::AreaS& area) {
    logger.printLine(level, L"--- begin snapout AreaS ---");
    for (const auto& s : area.getSegments()) logger.printLine(level, L"\t%.4f, %.4f", s.start[0], s.start[1]);
    logger.printLine(level, L"--- end snapout AreaS ---");
}

void logPieces(LoggerI& logger, const wchar_t* frame, const std::vector<PolyLineI*>& lines) {
    logger.printLine(4, L"--- begin snapout %s ---", frame);
    for (const PolyLineI* line : lines) line->logData(logger, static_cast<ELogLevel>(4), true, false);
    logger.printLine(4, L"--- end snapout %s ---", frame);
}

struct Entry {
    double point[3];
    int u;
    double parameter;
};

// Divides a copy of the line at the container's crossings; pieces appended.
int divideByCrossings(const PolyLineI& line, const ResultPointContainerI& container, double tolerance,
                      std::vector<PolyLineI*>& pieces) {
    const int count = container.getCount();
    if (count <= 0) return -1;
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    for (int m = 0; m < count; ++m) {
        Entry& e = entries[static_cast<std::size_t>(m)];
        int kind = 0, n = 0;
        int ids[ResultPointContainerI::kMaxIds] = {};
        if (!container.getPoint(m, e.point) || !container.getInformation(m, kind, n, ids) ||
            !container.getParameter(m, e.parameter))
            return -1;
        if (kind != 1) return -9;
        e.u = ids[0];
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.u != b.u ? a.u < b.u : a.parameter < b.parameter;
    });
    std::unique_ptr<PolyLineI> copy(PolyLineFactory::createPolyLine(line, true));
    if (!copy) return -10;
    std::vector<int> positions;
    int inserted = 0;
    for (const Entry& e : entries) {
        const int idx = e.u + inserted;
        const int next = idx + 1 < copy->getNumberOfPoints() ? idx + 1 : 0;
        Point3 p, q;
        if (copy->getCoordinatesOfPoint(idx, p, true) != 0 || copy->getCoordinatesOfPoint(next, q, true) != 0)
            return -9;
        int position = -1;
        if (distance2D(e.point, q.data()) < tolerance) position = next;
        else if (distance2D(e.point, p.data()) < tolerance) position = idx;
        if (position <= 0) {
            // The start of the line is never a split position: a new point there.
            if (copy->insertPoint(idx + 1, e.point, false) != 0) return -9;
            ++inserted;
            position = idx + 1;
        }
        positions.push_back(position);
    }
    std::vector<PolyLineI*> made;
    if (copy->split(positions, made, true) != 0) {
        for (PolyLineI* piece : made) delete piece;
        return -9;
    }
    pieces.insert(pieces.end(), made.begin(), made.end());
    pieces.push_back(copy.release());
    return 0;
}

} // namespace

int PolyLineOperator::getIntersectionPointsFrom2DSegmentAndArea(const double* start, const double* end,
                                                                const Numerix::AreaS& area, double tolerance,
                                                                std::vector<double>& distances, SandBox* sandBox) {
    static const wchar_t* const name = L"Facetta::PolyLineOperator::getIntersectionPointsFrom2DSegmentAndArea";
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(name);
    const bool detail = trace && static_cast<int>(logger.getLogLevel()) <= 2;
    if (trace) {
        logger.printLine(4, L"--- begin %s ---", name);
        if (detail) {
            logger.printLine(2, L"segment start point: %.4f, %.4f", start[0], start[1]);
            logger.printLine(2, L"segment end point: %.4f, %.4f", end[0], end[1]);
            logArea(logger, 2, area);
            logger.printLine(2, L"tolerance: %.4f", tolerance);
        }
    }
    distances.clear();
    SandBoxScope pool(sandBox);
    SandBoxLease<SandBox::DoubleContainer> found(pool.get());
    SandBoxLease<SandBox::IntContainer> scratch(pool.get());
    if (!found || !scratch) return -10;
    int status = 0;
    if (!boxesOverlap(start, end, area.getBox())) {
        status = -19;
    } else {
        for (const auto& s : area.getSegments()) {
            if (!boxesOverlap(start, end, s.box)) continue;
            const double b0[2] = {s.start[0], s.start[1]};
            const double b1[2] = {s.start[0] + s.vector[0], s.start[1] + s.vector[1]};
            double x[2];
            if (Numerix::MathematicalOperator::getIntersectionPointOfTwo2DLineSegments(start, end, b0, b1, tolerance,
                                                                                       x, nullptr, nullptr) == 0)
                found->push_back(distance2D(x, start));
        }
        if (found->empty()) {
            status = -19;
        } else {
            std::sort(found->begin(), found->end());
            for (double value : *found)
                if (distances.empty() || value - distances.back() >= tolerance) distances.push_back(value);
        }
    }
    if (!found.release() || !scratch.release()) status = -11;
    if (trace) {
        if (detail) {
            const double length = distance2D(start, end);
            for (double value : distances) {
                logger.printLine(2, L"cross point parameter: %.4f", value);
                const double f = length > 0.0 ? value / length : 0.0;
                logger.printLine(2, L"cross point: %.4f, %.4f", start[0] + (end[0] - start[0]) * f,
                                 start[1] + (end[1] - start[1]) * f);
            }
        }
        logger.printLine(4, L"--- end %s ---", name);
    }
    return status;
}

int PolyLineOperator::getIntersectionPointsFrom2DPolyLineAndArea(const PolyLineI& line, const Numerix::AreaS& area,
                                                                 double tolerance, ResultPointContainerI& crossings,
                                                                 SandBox* sandBox) {
    if (line.getDimension() != 2) return -1;
    crossings.clear();
    SandBoxScope pool(sandBox);
    SandBoxLease<SandBox::DoubleContainer> coordinates(pool.get()), spare(pool.get());
    SandBoxLease<SandBox::IntContainer> spareA(pool.get()), spareB(pool.get());
    if (!coordinates || !spare || !spareA || !spareB) return -10;
    int status = 0;
    if (line.getCoordinates(*coordinates, false, true) < 0) {
        status = -9;
    } else {
        const double* c = coordinates->data();
        std::vector<Crossing> found;
        for (const auto& [u, v] : segmentsOf(line)) {
            const double* p = c + 2 * u;
            const double* q = c + 2 * v;
            for (const auto& s : area.getSegments()) {
                const double b0[2] = {s.start[0], s.start[1]};
                const double b1[2] = {s.start[0] + s.vector[0], s.start[1] + s.vector[1]};
                Crossing x{};
                if (Numerix::MathematicalOperator::getIntersectionPointOfTwo2DLineSegments(p, q, b0, b1, tolerance,
                                                                                           x.point, nullptr,
                                                                                           nullptr) != 0)
                    continue;
                x.segmentA[0] = u;
                x.segmentA[1] = v;
                x.parameterA = parameterOn(x.point, p, q);
                found.push_back(x);
            }
        }
        dropNearDuplicates(found, tolerance);
        for (std::size_t m = 0; m < found.size() && status == 0; ++m)
            if (!writeCrossing(crossings, static_cast<int>(m), found[m], true)) status = -9;
        if (status == 0 && found.empty()) status = -19;
    }
    const bool back = coordinates.release() & spare.release() & spareA.release() & spareB.release();
    return back ? status : -11;
}

int PolyLineOperator::getIntersectionPointsFrom2DPolyLines(const PolyLineI& lineA, const PolyLineI& lineB,
                                                           double tolerance, ResultPointContainerI& crossingsA,
                                                           ResultPointContainerI* crossingsB, SandBox* sandBox) {
    if (lineA.getDimension() != 2 || lineB.getDimension() != 2) return -1;
    crossingsA.clear();
    if (crossingsB) crossingsB->clear();
    SandBoxScope pool(sandBox);
    SandBoxLease<SandBox::DoubleContainer> coordinatesA(pool.get()), coordinatesB(pool.get()), spare(pool.get());
    SandBoxLease<SandBox::IntContainer> spare1(pool.get()), spare2(pool.get()), spare3(pool.get());
    if (!coordinatesA || !coordinatesB || !spare || !spare1 || !spare2 || !spare3) return -10;
    int status = 0;
    if (lineA.getCoordinates(*coordinatesA, false, true) < 0 || lineB.getCoordinates(*coordinatesB, false, true) < 0) {
        status = -9;
    } else {
        const double* a = coordinatesA->data();
        const double* b = coordinatesB->data();
        const auto segmentsB = segmentsOf(lineB);
        std::vector<Crossing> found;
        for (const auto& [ua, va] : segmentsOf(lineA)) {
            for (const auto& [ub, vb] : segmentsB) {
                Crossing x{};
                if (Numerix::MathematicalOperator::getIntersectionPointOfTwo2DLineSegments(
                        a + 2 * ua, a + 2 * va, b + 2 * ub, b + 2 * vb, tolerance, x.point, nullptr, nullptr) != 0)
                    continue;
                x.segmentA[0] = ua;
                x.segmentA[1] = va;
                x.segmentB[0] = ub;
                x.segmentB[1] = vb;
                x.parameterA = parameterOn(x.point, a + 2 * ua, a + 2 * va);
                x.parameterB = parameterOn(x.point, b + 2 * ub, b + 2 * vb);
                found.push_back(x);
            }
        }
        dropNearDuplicates(found, tolerance);
        for (std::size_t m = 0; m < found.size() && status == 0; ++m) {
            if (!writeCrossing(crossingsA, static_cast<int>(m), found[m], true)) status = -9;
            else if (crossingsB && !writeCrossing(*crossingsB, static_cast<int>(m), found[m], false)) status = -9;
        }
        if (status == 0 && found.empty()) status = -19;
    }
    const bool back = coordinatesA.release() & coordinatesB.release() & spare.release() & spare1.release() &
                      spare2.release() & spare3.release();
    return back ? status : -11;
}

int PolyLineOperator::divide2DPolyLinesByIntersectionPoints(const PolyLineI& lineA, const PolyLineI& lineB,
                                                            double tolerance, std::vector<PolyLineI*>& piecesA,
                                                            std::vector<PolyLineI*>& piecesB,
                                                            ResultPointContainerI* crossingsA,
                                                            ResultPointContainerI* crossingsB, SandBox* sandBox) {
    if (lineA.getDimension() != 2 || lineB.getDimension() != 2) return -1;
    std::unique_ptr<ResultPointContainerI, void (*)(ResultPointContainerI*)> ownA(nullptr, deleteResultPointContainer);
    std::unique_ptr<ResultPointContainerI, void (*)(ResultPointContainerI*)> ownB(nullptr, deleteResultPointContainer);
    if (!crossingsA) {
        ownA.reset(createResultPointContainer());
        if (!ownA) return -10;
        crossingsA = ownA.get();
    }
    if (!crossingsB) {
        ownB.reset(createResultPointContainer());
        if (!ownB) return -10;
        crossingsB = ownB.get();
    }
    SandBoxScope pool(sandBox);
    SandBoxLease<SandBox::IntContainer> scratch(pool.get());
    if (!scratch) return -10;
    int status = getIntersectionPointsFrom2DPolyLines(lineA, lineB, tolerance, *crossingsA, crossingsB, &pool.get());
    if (status == 0 && crossingsA->getCount() > 0) {
        status = divideByCrossings(lineA, *crossingsA, tolerance, piecesA);
        if (status == 0 && crossingsB->getCount() > 0) status = divideByCrossings(lineB, *crossingsB, tolerance, piecesB);
    }
    if (!scratch.release()) return -11;
    return status;
}

int PolyLineOperator::divide2DPolyLinesByAreaInterfere(const PolyLineI& line, const Numerix::AreaS& area,
                                                       double tolerance, std::vector<PolyLineI*>& pieces,
                                                       std::vector<bool>& inside, ResultPointContainerI* crossings,
                                                       SandBox* sandBox) {
    static const wchar_t* const name = L"Facetta::PolyLineOperator::divide2DPolyLinesByAreaInterfere";
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(name);
    if (trace) {
        logger.printLine(4, L"--- begin %s ---", name);
        logger.printLine(4, L"--- begin snapout input datas ---");
        line.logData(logger, static_cast<ELogLevel>(4), true, false);
        logArea(logger, 4, area);
        logger.printLine(4, L"--- end snapout input datas ---");
    }
    if (line.getDimension() != 2) return -9;
    pieces.clear();
    inside.clear();
    std::unique_ptr<ResultPointContainerI, void (*)(ResultPointContainerI*)> own(nullptr, deleteResultPointContainer);
    if (!crossings) {
        own.reset(createResultPointContainer());
        if (!own) return -10;
        crossings = own.get();
    }
    SandBoxScope pool(sandBox);
    SandBoxLease<SandBox::IntContainer> scratch(pool.get());
    if (!scratch) return -10;
    int status = getIntersectionPointsFrom2DPolyLineAndArea(line, area, tolerance, *crossings, &pool.get());
    if (status == 0) status = divideByCrossings(line, *crossings, tolerance, pieces) == 0 ? 0 : -9;
    if (status == 0) {
        for (const PolyLineI* piece : pieces) {
            const int n = piece->getNumberOfPoints();
            Point3 p, q;
            if (n < 2 || piece->getCoordinatesOfPoint(n == 2 ? 0 : n / 2, p, true) != 0) {
                status = -9;
                break;
            }
            if (n == 2) {
                if (piece->getCoordinatesOfPoint(1, q, true) != 0) {
                    status = -9;
                    break;
                }
                p = (p + q) * 0.5;
            }
            inside.push_back(area.contains(p.data()));
        }
    }
    if (!scratch.release()) status = -11;
    if (trace) {
        logPieces(logger, L"o_iTrmdPolyLinePA", pieces);
        logger.printLine(4, L"--- end %s ---", name);
    }
    return status;
}

} // namespace Facetta
