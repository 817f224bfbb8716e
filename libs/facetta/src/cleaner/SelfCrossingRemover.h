#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/SelfCrossingRemoverI.h>

#include <cstdint>
#include <vector>

namespace Facetta {

// The self-crossing remover. The object, the detection and the region
// selection live in SelfCrossingRemover.cpp, the removal in
// SelfCrossingRemoverExecute.cpp.
class FACETTA_EXPORT SelfCrossingRemover : public SelfCrossingRemoverI {
public:
    SelfCrossingRemover() = default;
    ~SelfCrossingRemover() override = default;
    SelfCrossingRemover(const SelfCrossingRemover&) = delete;
    SelfCrossingRemover& operator=(const SelfCrossingRemover&) = delete;

    double setPolyHedron(PolyHedronI* mesh) override;
    void setParameters(int threshold, bool multi, int neighbor) override;
    int detectIntersecton(int* regionCount, int option) override;
    int getNumberOfCrossLines() override { return static_cast<int>(m_crossLines.size()); }
    std::vector<Point3> getCrossLinePoints(int index) override;
    int selectRegion(int option, int* regionCount) override;
    int getNumberOfRegions() override { return static_cast<int>(m_regions.size()); }
    const SelfCrossingRegion& getRegion(int index) override;
    bool isRemovable(const SelfCrossingRegion& region) override;
    bool isRemovable(int index) override;
    const std::vector<SelfCrossingRegion>& getRegions() override { return m_regions; }
    void setProgressRange(double start, double end) override;
    int execute(const int* regionIndex, PolyHedronI* mesh, int iterations, const int* options) override;

    // --- state read by tests.
    double getTolerance() const { return m_tolerance; }
    int getThreshold() const { return m_threshold; }
    bool getMulti() const { return m_multi; }
    int getNeighbor() const { return m_neighbor; }
    bool isRegionSelected() const { return m_regionSelected; }
    const std::vector<std::vector<std::int32_t>>& getLineFaces() const { return m_lineFaces; }

private:
    // Detection with an optional progress range (two percents, may be null).
    int detect(PolyHedronI* mesh, int* regionCount, int option, const double* progressRange);
    int select(PolyHedronI* mesh, int option, int* regionCount);
    // The faces a line starts its region from.
    void initialFaces(const PolyHedronI& mesh, const std::vector<std::int32_t>& lineFaces, int option,
                      std::vector<std::int32_t>& faces) const;
    // Loops and open count of the region's shell, longest loop first.
    static int fillLoops(SelfCrossingRegion& region);
    void mergeTouchingRegions(PolyHedronI& mesh);
    void traceRegions(bool trace);
    // Fill of one region given by index, in the mesh itself.
    int executeOne(int index, PolyHedronI& mesh);
    int executeAll(PolyHedronI& mesh, int iterations, const int* options, double split);
    int collapseRegion(SelfCrossingRegion& region, PolyHedronI& mesh);

    PolyHedronI* m_mesh = nullptr;
    double m_tolerance = 0.0;
    std::vector<Point3> m_crossPoints;
    std::vector<std::vector<std::int32_t>> m_crossLines;
    std::vector<std::vector<std::int32_t>> m_lineFaces;
    std::vector<SelfCrossingRegion> m_regions;
    double m_progressStart = 0.0;
    double m_progressEnd = 100.0;
    SelfCrossingRegion m_emptyRegion;
    bool m_regionSelected = false;
    int m_threshold = 120;
    bool m_multi = true;
    int m_neighbor = 0;
};

} // namespace Facetta
