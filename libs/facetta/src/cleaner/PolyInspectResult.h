#pragma once

#include <facetta/PointCloudI.h>
#include <facetta/PolyInspectResultI.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Facetta {

// Storage shared by the inspection results. The check steps fill the public
// lists once; the accessors hand out only the lists the kind records. Loops,
// shells and polylines are owned; the polylines are released before the point
// cloud they may refer to.
class PolyInspectResult : public PolyInspectResultI {
public:
    enum List : unsigned {
        Faces = 1u << 0,
        Loops = 1u << 1,
        Vertices = 1u << 2,
        Edges = 1u << 3,
        AffectedFaces = 1u << 4,
        Shells = 1u << 5,
        PolyLines = 1u << 6,
        ColorNGLoops = 1u << 7,
        LargeLoops = 1u << 8,
    };

    ~PolyInspectResult() override;
    PolyInspectResult(const PolyInspectResult&) = delete;
    PolyInspectResult& operator=(const PolyInspectResult&) = delete;

    PolyInspectionItem identity() const override { return m_item; }
    int getNumber(int* extra) const override;
    const std::vector<std::int32_t>* getFaces() const override { return has(Faces) ? &faces : nullptr; }
    const std::vector<PolyLoopI*>* getLoops() const override { return has(Loops) ? &loops : nullptr; }
    const std::vector<std::int32_t>* getVertices() const override { return has(Vertices) ? &vertices : nullptr; }
    const std::vector<PolyEdgeS>* getEdges() const override { return has(Edges) ? &edges : nullptr; }
    const std::vector<std::int32_t>* getAffectedFaces() const override {
        return has(AffectedFaces) ? &affectedFaces : nullptr;
    }
    const std::vector<PolyShellI*>* getShells() const override { return has(Shells) ? &shells : nullptr; }
    const std::vector<PolyLineI*>* getPolyLines() const override { return has(PolyLines) ? &polyLines : nullptr; }
    const std::vector<PolyLoopI*>* getColorNGLoops() const override {
        return has(ColorNGLoops) ? &colorNGLoops : nullptr;
    }
    const std::vector<PolyLoopI*>* getLargeLoops() const override { return has(LargeLoops) ? &largeLoops : nullptr; }

    // Releases the shells of the list and empties it (the count stays).
    void releaseShells();

    int count = 0;
    std::vector<std::int32_t> faces;
    std::vector<PolyLoopI*> loops;
    std::vector<std::int32_t> vertices;
    std::vector<PolyEdgeS> edges;
    std::vector<std::int32_t> affectedFaces;
    std::vector<PolyShellI*> shells;
    std::vector<PolyLineI*> polyLines;
    std::vector<PolyLoopI*> colorNGLoops;
    std::vector<PolyLoopI*> largeLoops;
    // Intersection points the polylines of a self-intersection result refer to.
    std::unique_ptr<PointCloudI> cloud;

protected:
    PolyInspectResult(PolyInspectionItem item, unsigned lists) : m_item(item), m_lists(lists) {}

private:
    bool has(List list) const { return (m_lists & list) != 0; }

    PolyInspectionItem m_item;
    unsigned m_lists;
};

} // namespace Facetta
