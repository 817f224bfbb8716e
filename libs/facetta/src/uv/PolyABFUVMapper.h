#pragma once

#include <facetta/PolyABFUVMapperI.h>

#include <cstddef>

namespace Facetta {

class PolyABFUVMapper final : public PolyABFUVMapperI {
public:
    void setPolyHedron(const SubPolyS& region) override;
    void setPolyHedron(PolyHedronI& mesh) override;
    bool setTolerance(double tolerance) override;
    bool setMaxIteration(int count) override;
    ResultUVMappingI* execute() override;

    // Stored entries of the last reduced matrix and Newton steps of the last
    // run; for tests.
    std::size_t lastStoredPairs() const { return m_lastStoredPairs; }
    int lastSteps() const { return m_lastSteps; }

private:
    SubPolyS m_target;
    bool m_isRegion = false;
    double m_tolerance = 0.01;
    int m_maxIteration = 10;
    std::size_t m_lastStoredPairs = 0;
    int m_lastSteps = 0;
};

} // namespace Facetta
