#pragma once

#include <vector>

#include <arbex/TplResultCappingFaceI.h>

namespace Arbex {

// One failed boundary check of the capping face.
struct TplCappingDeviationS {
    Numerix::PointT<double, 3> position;  // the surface point of the largest deviation
    int kind = 0;                         // 0 distance, 1 angle
    void* untyped = nullptr;
    int id = -1;                          // the boundary's object id
    std::pair<double, double> values{0.0, 0.0};  // 0 and the deviation
};

class ARBEX_EXPORT TplResultCappingFace final : public TplResultCappingFaceI {
public:
    ~TplResultCappingFace() override;
    int getStatus() const override { return m_status; }
    void setStatus(int status) override { m_status = status; }
    TplFaceI* getFace() const override { return m_face; }
    std::size_t getDeviationCount() const override { return m_deviations.size(); }
    bool getDeviation(std::size_t index, Numerix::PointT<double, 3>& position, int& kind, void*& untyped, int* id,
                      std::pair<double, double>* values) const override;

    // Filled by the generator.
    void setFace(TplFaceI* face) { m_face = face; }
    void addDeviation(const TplCappingDeviationS& deviation) { m_deviations.push_back(deviation); }

private:
    int m_status = -106;
    TplFaceI* m_face = nullptr;
    std::vector<TplCappingDeviationS> m_deviations;
};

} // namespace Arbex
