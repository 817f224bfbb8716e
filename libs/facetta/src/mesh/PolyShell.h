#pragma once

#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <memory>
#include <vector>

namespace Facetta {

class PolyShell final : public PolyShellI {
public:
    PolyShell(PolyHedronI* mesh, std::vector<std::int32_t> faceIds, bool closed);
    ~PolyShell() override;

    PolyShell(const PolyShell&) = delete;
    PolyShell& operator=(const PolyShell&) = delete;

    int getNumberOfFaces() const override;
    bool getFace(int index, std::int32_t& faceId) const override;
    bool getAllFace(std::vector<std::int32_t>& faceIds) const override;
    PolyHedronI* referPolyHedron() const override;
    SubPolyS& getSubPoly() override;
    int getOutLoops(std::vector<PolyLoopI*>& loops, int* openBoundaryCount, std::vector<PolyLineI*>* openBoundaries,
                    bool PriorSameFace) override;
    bool getAllVertex(std::unordered_set<std::int32_t>& vertexIds) const override;
    bool getAllVertices(std::vector<std::int32_t>& vertexIds) const override;
    double getVolume(Numerix::PointT<double, 3>* centre) const override;
    double getArea() const override;
    void setPolyHedron(PolyHedronI* mesh) override;
    bool isClosed() const override;

private:
    // Loops computed for one setting of PriorSameFace; the open boundaries
    // only when they were asked for.
    struct LoopCache {
        bool filled = false;
        bool withLines = false;
        std::vector<PolyLoopI*> loops;
        int openCount = 0;
        std::vector<PolyLineI*> lines;
    };
    void release(LoopCache& cache);

    SubPolyS m_subPoly;
    LoopCache m_caches[2];               // indexed by PriorSameFace
    std::vector<LoopCache> m_retired;    // replaced caches: handed-out pointers stay valid
    bool m_closed;
};

} // namespace Facetta
