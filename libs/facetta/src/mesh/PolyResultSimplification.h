#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/EdgeStorageI.h>
#include <facetta/ResultSimplificationI.h>

#include <memory>

namespace Facetta {

class FACETTA_EXPORT PolyResultSimplification final : public ResultSimplificationI {
public:
    int getStatus() const override;
    void setStatus(int status) override;
    bool getPolyHedron(PolyHedronI*& mesh) const override;
    bool getFeatureEdges(std::vector<PolyEdgeS>& edges) const override;
    double getReductionRate() const override;

    // Filled by the simplifier.
    void setPolyHedron(PolyHedronI* mesh) { m_mesh = mesh; }
    void setEdgeStorage(std::unique_ptr<EdgeStorageI> storage) { m_storage = std::move(storage); }
    void setReductionRate(double percent) { m_reduction = percent; }

private:
    int m_status = -12;  // until the simplifier sets it
    PolyHedronI* m_mesh = nullptr;
    std::unique_ptr<EdgeStorageI> m_storage;
    double m_reduction = 0.0;
};

} // namespace Facetta
