#pragma once

#include "TensorField.h"

#include <facetta/FormsmithSmoothingI.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Valto {

class CRfMeshDenoising final : public FormsmithSmoothingI {
public:
    CRfMeshDenoising(Facetta::PolyHedronI* mesh, int NumNeighbor, int MaxTrials, int MaxIterations,
                     double FeatureAngle, bool IsFixedBoundary);
    ~CRfMeshDenoising() override;

    int execute() override;
    void setAcceleration(double acceleration) override { Acceleration = acceleration; }

private:
    using Point3 = TensorField::Point3;

    void buildNeighbourhoods(std::int32_t slots);
    void buildTensorField(TensorField& field, std::int32_t slots);
    void smoothTensors(TensorField& field, std::int32_t slots) const;
    void step(const TensorField& field, std::int32_t i, std::vector<Point3>& accumulated);
    int safeguard();

    std::unique_ptr<Facetta::PolyHedronI> m_reference;
    int NumNeighbor;
    int MaxTrials;
    int MaxIterations;
    double FeatureAngle;
    bool IsFixedBoundary;
    double Acceleration = 1.0;
    // Flags one byte per slot, so that threads setting neighbouring flags
    // never share a word.
    std::vector<unsigned char> m_fixed;
    std::vector<unsigned char> m_feature;
    std::vector<unsigned char> m_marked;
    std::vector<std::vector<std::int32_t>> m_neighbourhoods;
    Facetta::PolyHedronI* m_mesh;
};

} // namespace Valto
