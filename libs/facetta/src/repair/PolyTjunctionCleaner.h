#pragma once

#include "repair/LoopEdgeS.h"
#include "repair/TJEdgeDataS.h"

#include <facetta/FacettaExport.h>
#include <facetta/PolyTjunctionCleanerI.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Facetta {

class PolyProgressManagerI;
class PolyShellI;

// The T-junction cleaner. Detection works on the boundary loops of the whole
// mesh (one list per shell) or on the given loops (as the loops of one shell).
class FACETTA_EXPORT PolyTjunctionCleaner : public PolyTjunctionCleanerI {
public:
    PolyTjunctionCleaner() = default;
    ~PolyTjunctionCleaner() override;
    PolyTjunctionCleaner(const PolyTjunctionCleaner&) = delete;
    PolyTjunctionCleaner& operator=(const PolyTjunctionCleaner&) = delete;

    void setPolyHedron(PolyHedronI* mesh) override;
    void setTolerance(double tolerance) override;
    void setLoops(std::vector<PolyLoopI*>& loops) override;
    void detect(bool DetectOnSameLoop, bool ExcludeEndPoint, bool DetectSingularVertices) override;
    void correct(std::int32_t* counter) override;
    std::int32_t getStatus() override;
    std::vector<PolyLoopI*>* getLoops() override;
    std::size_t getNumberOfLoops() override;
    std::vector<std::int32_t>* getTJVertices() override;
    std::size_t getNumberOfTJVertices() override;
    std::vector<PolyEdgeS> getNewEdges() override;
    void getNumberOfShellsAndLoops(std::int32_t* shells, std::int32_t* loops) override;

    // The junction data of the last completed detection, ascending by edge key.
    const std::vector<TJEdgeDataS>& getJunctionData() const { return m_junctionData; }
    double getModelTolerance() const { return m_modelTolerance; }

private:
    using EdgeKey = std::pair<std::int32_t, std::int32_t>;
    using JunctionMap = std::map<EdgeKey, TJEdgeDataS>;
    struct Switches {
        bool sameLoop;
        bool excludeEnd;
        bool singular;
    };

    int collectLoops(const std::vector<std::vector<PolyLoopI*>>& loopsPerShell, PolyProgressManagerI& sink);
    int search(const Switches& switches, PolyProgressManagerI& sink, JunctionMap& junctions,
               std::unordered_set<std::int32_t>& found) const;
    bool keepEndJunction(const Switches& switches, bool ownLoop, const LoopEdgeS& edge, std::int32_t shell,
                         std::int32_t loop, std::int32_t position, std::int32_t vertex, double& t) const;
    int validate(JunctionMap& junctions, std::unordered_set<std::int32_t>& found);
    bool checkTJ(std::int32_t vertex, const std::unordered_set<std::int32_t>& found, bool trace) const;
    const Numerix::PointT<double, 3>& coordinates(std::int32_t vertex) const;

    void split(std::int32_t& counter, bool& stopped);
    void merge(std::int32_t& counter, bool& stopped);

    PolyHedronI* m_mesh = nullptr;
    std::unique_ptr<std::vector<PolyLoopI*>> m_givenLoops;
    double m_tolerance = 0.0;
    double m_modelTolerance = 0.0;
    std::int32_t m_status = 0;
    std::int32_t m_state = 0;
    double m_effectiveTolerance = 0.0;
    std::int32_t m_shellCount = -1;
    std::int32_t m_loopCount = -1;
    std::vector<std::int32_t> m_tjVertices;
    std::vector<PolyLoopI*> m_tjLoops;
    std::vector<TJEdgeDataS> m_junctionData;
    // Work data of the last detection: per shell, per loop.
    std::vector<std::vector<std::vector<LoopEdgeS>>> m_edges;
    std::vector<std::vector<std::vector<std::int32_t>>> m_vertices;
    std::unordered_map<std::int32_t, Numerix::PointT<double, 3>> m_coordinates;
    // For each vertex, the junction edges it is an end of, as their other
    // end and whether they hold an interior junction (one validation).
    std::unordered_map<std::int32_t, std::vector<std::pair<std::int32_t, bool>>> m_endIndex;
};

} // namespace Facetta
