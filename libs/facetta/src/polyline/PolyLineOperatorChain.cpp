#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLineOperator.h>

#include <numerix/LoggerI.h>

#include <deque>
#include <list>
#include <map>
#include <set>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

struct ChainRecord {
    PolyLineI* line = nullptr;
    Numerix::EDirection direction = Numerix::eForward;
    Point3 start;
    Point3 end;
};

// Ends meet when closer than the tolerance, or exactly at one place (so that a
// zero tolerance still chains pieces cut from one line).
bool endsMeet(const Point3& a, const Point3& b, int dimension, double tolerance) {
    double d2 = 0.0;
    for (int k = 0; k < dimension; ++k) d2 += (a[k] - b[k]) * (a[k] - b[k]);
    return d2 < tolerance * tolerance || d2 == 0.0;
}

void logLines(LoggerI& logger, const wchar_t* frame, const std::vector<PolyLineI*>& lines) {
    logger.printLine(4, L"--- begin snapout %s ---", frame);
    for (const PolyLineI* line : lines)
        if (line) line->logData(logger, static_cast<ELogLevel>(4), true, false);
    logger.printLine(4, L"--- end snapout %s ---", frame);
}

} // namespace

int PolyLineOperator::alignmentPolyLinesByConnectPoint(const std::vector<PolyLineI*>& lines, double tolerance,
                                                       std::vector<std::vector<PolyLineI*>>& chains,
                                                       std::vector<std::vector<Numerix::EDirection>>& directions,
                                                       std::vector<bool>& closed) {
    chains.clear();
    directions.clear();
    closed.clear();
    if (lines.empty()) return 0;
    for (const PolyLineI* line : lines)
        if (!line) return -1;
    if (lines.size() == 1) {
        chains.push_back({lines.front()});
        directions.push_back({Numerix::eForward});
        closed.push_back(false);
        return 0;
    }
    const int dimension = lines.front()->getDimension();
    if (dimension != 2 && dimension != 3) return -1;
    std::list<ChainRecord> unplaced;
    for (PolyLineI* line : lines) {
        if (line->getDimension() != dimension) return -1;
        ChainRecord record;
        record.line = line;
        if (line->getCoordinatesOfPoint(0, record.start, true) != 0) return -9;
        if (line->getCoordinatesOfPoint(line->getNumberOfPoints() - 1, record.end, true) != 0) return -9;
        unplaced.push_back(record);
    }
    auto meet = [&](const Point3& a, const Point3& b) { return endsMeet(a, b, dimension, tolerance); };
    auto reversed = [](ChainRecord c) {
        c.direction = Numerix::eBackward;
        std::swap(c.start, c.end);
        return c;
    };
    while (!unplaced.empty()) {
        std::deque<ChainRecord> chain{unplaced.front()};
        unplaced.pop_front();
        bool placed = true;
        while (placed) {
            placed = false;
            for (auto it = unplaced.begin(); it != unplaced.end();) {
                const ChainRecord& c = *it;
                if (meet(chain.back().end, c.start)) chain.push_back(c);
                else if (meet(chain.front().start, c.end)) chain.push_front(c);
                else if (meet(chain.back().end, c.end)) chain.push_back(reversed(c));
                else if (meet(chain.front().start, c.start)) chain.push_front(reversed(c));
                else {
                    ++it;
                    continue;
                }
                it = unplaced.erase(it);
                placed = true;
            }
        }
        std::vector<PolyLineI*> members;
        std::vector<Numerix::EDirection> senses;
        for (const ChainRecord& r : chain) {
            members.push_back(r.line);
            senses.push_back(r.direction);
        }
        chains.push_back(std::move(members));
        directions.push_back(std::move(senses));
        closed.push_back(meet(chain.front().start, chain.back().end));
    }
    return 0;
}

int PolyLineOperator::joinPolyLinesByConnectPoint(const std::vector<PolyLineI*>& lines, double tolerance,
                                                  std::vector<PolyLineI*>& joined) {
    static const wchar_t* const name = L"Facetta::PolyLineOperator::joinPolyLinesByConnectPoint";
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(name);
    if (trace) {
        logger.printLine(4, L"--- begin %s ---", name);
        logLines(logger, L"i_iPolyLinePA", lines);
    }
    joined.clear();
    if (lines.size() < 2) return -1;
    std::vector<std::vector<PolyLineI*>> chains;
    std::vector<std::vector<Numerix::EDirection>> directions;
    std::vector<bool> closed;
    const int status = alignmentPolyLinesByConnectPoint(lines, tolerance, chains, directions, closed);
    if (status < 0) return status;
    auto discard = [&] {
        for (PolyLineI* line : joined) delete line;
        joined.clear();
        return -9;
    };
    for (const auto& chain : chains) {
        PolyLineI* result = PolyLineFactory::createPolyLine(*chain.front(), true);
        if (!result) return discard();
        joined.push_back(result);
        for (std::size_t k = 1; k < chain.size(); ++k)
            if (result->join(*chain[k], true) != 0) return discard();
    }
    if (trace) {
        logLines(logger, L"o_iJoinPolyLinePA", joined);
        logger.printLine(4, L"--- end %s ---", name);
    }
    return 0;
}

void PolyLineOperator::connectEdgesBySharedVertices(const std::vector<PolyEdgeS>& edges,
                                                    std::vector<std::vector<std::int32_t>>& chains) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyLineOperator::connectEdgesBySharedVertices");
    if (trace) logger.printLine(4, L"enter PolyEdgeAligner::connectEdges. %d edges to connect.",
                                static_cast<int>(edges.size()));
    chains.clear();
    std::set<PolyEdgeS> unused(edges.begin(), edges.end());
    std::map<std::int32_t, std::vector<PolyEdgeS>> atVertex;
    for (const PolyEdgeS& e : unused) {
        atVertex[e[0]].push_back(e);
        if (e[1] != e[0]) atVertex[e[1]].push_back(e);
    }
    auto other = [](const PolyEdgeS& e, std::int32_t v) { return e[0] == v ? e[1] : e[0]; };
    // The edge at v other than the one just walked, when v has exactly two
    // edges and that one is still unused.
    auto continuation = [&](std::int32_t v, const PolyEdgeS& walked, PolyEdgeS& next) {
        const auto& around = atVertex[v];
        if (around.size() != 2) return false;
        next = around[0] == walked ? around[1] : around[0];
        return unused.erase(next) == 1;
    };
    while (!unused.empty()) {
        const PolyEdgeS first = *unused.begin();
        unused.erase(unused.begin());
        const std::int32_t b = first[0];
        std::deque<std::int32_t> chain{first[0], first[1]};
        bool isClosed = false;
        PolyEdgeS walked = first, next;
        while (continuation(chain.back(), walked, next)) {
            chain.push_back(other(next, chain.back()));
            walked = next;
            if (chain.back() == b) {
                isClosed = true;
                break;
            }
        }
        if (!isClosed) {
            walked = first;
            while (continuation(chain.front(), walked, next)) {
                chain.push_front(other(next, chain.front()));
                walked = next;
                if (chain.front() == chain.back()) break;
            }
        }
        chains.emplace_back(chain.begin(), chain.end());
    }
    if (trace) logger.printLine(4, L"exit PolyEdgeAligner::connectEdges. split into %d boundaries.",
                                static_cast<int>(chains.size()));
}

} // namespace Facetta
