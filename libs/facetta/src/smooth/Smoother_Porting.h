#pragma once

#include "SmoothVertexS.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Feature-preserving vertex smoothing driven by normal voting tensors: the
// tensors diffuse between neighbours, and each target moves towards the
// configuration its own and its neighbours' tensors favour. Built, run once
// and dropped within one smoothing call; only vertex positions change.
class Smoother_Porting {
public:
    Smoother_Porting(PolyHedronI& mesh, double coefSaliency, const std::vector<std::int32_t>& targets,
                     const std::vector<std::int32_t>& supports, double dampingFactor, double reduceFactor,
                     double convMoveDiff, double meanEdgeFactor);

    // 0 when at least one iteration was applied and written to the mesh, 1
    // when none was. PolyDemandedCancel from the progress sink passes through.
    int process(int iTimesMax, int iTimesSmoothTensor);
    // Shortens long moves in the mesh: beyond 0.99 t a move of length L
    // becomes min(t + (L - t) k, 0.99 m).
    void restrictMove(double i_dRestrictThrd, double i_dOverThrdCoef, double i_dMaxLength);

    const std::vector<SmoothVertexS>& records() const { return m_records; }
    std::int32_t targetCount() const { return wNumTgtVtx; }

private:
    void computeNormals();
    double weight(const SmoothVertexS& i, const SmoothVertexS& j) const;
    void diffuseTensors();
    void computeMoves();
    void limitFirstMoves();
    void writeTargets();

    PolyHedronI* m_mesh;
    std::int32_t wNumTgtVtx = 0;
    double mCoefSaliency;
    double mDampingFactor;
    double mReduceFactor;
    double mMaxMoveLength = 0.0;
    double mConvMoveDiff;
    std::vector<SmoothVertexS> m_records;
    std::unordered_map<std::int32_t, std::int32_t> m_index;
};

} // namespace Facetta
