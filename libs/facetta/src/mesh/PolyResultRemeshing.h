#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/EdgeStorageI.h>
#include <facetta/ResultRemeshingI.h>

#include <memory>

namespace Facetta {

class FACETTA_EXPORT PolyResultRemeshing final : public ResultRemeshingI {
public:
    int getStatus() const override;
    void setStatus(int status) override;
    bool getPolyHedron(PolyHedronI*& mesh) const override;
    bool getFeatureEdges(std::vector<PolyEdgeS>& edges) const override;
    bool getVerticesOfEdges(std::vector<std::int32_t>& vertexIds) const override;
    bool getFacesAroundEdges(std::vector<std::int32_t>& faceIds) const override;

    // Filled by the remesher.
    void setPolyHedron(PolyHedronI* mesh) { m_mesh = mesh; }
    void setEdgeStorage(std::unique_ptr<EdgeStorageI> storage) { m_storage = std::move(storage); }

private:
    int m_status = 0;
    PolyHedronI* m_mesh = nullptr;
    std::unique_ptr<EdgeStorageI> m_storage;
};

} // namespace Facetta
