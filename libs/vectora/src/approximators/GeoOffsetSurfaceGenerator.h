#pragma once

#include <vector>

#include <numerix/AABBT.h>
#include <vectora/GeoOffsetSurfaceGeneratorI.h>

namespace Vectora {

class GeoOffsetSurfaceEvaluator;

class VECTORA_EXPORT GeoOffsetSurfaceGenerator final : public GeoOffsetSurfaceGeneratorI {
public:
    bool setDistanceTolerance(double tolerance) override;
    bool setCrunchThreshold(double threshold) override;
    bool setOffsetDistance(double distance) override;
    void setUseNonDegenerateArea(int use) override { m_useNonDegenerateArea = use; }
    void execute(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                 GeoResultSurfaceI& result, const std::vector<EvaluateCurveRangeS>* curves,
                 SandBox* sandbox) override;

    int execute_generalSurface(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                               GeoResultSurfaceI& result, const std::vector<EvaluateCurveRangeS>* curves,
                               SandBox* sandbox) const;

    // The box of the grid u x v left after cutting flagged rows and columns
    // off its borders; the flags run u fastest. -1 when nothing is left.
    static int getNonDegenerateArea(const std::vector<int>& flags, const std::vector<double>& u,
                                    const std::vector<double>& v, Numerix::AABBT<double, 2>& box);
    static int getNonDegenerateArea(const GeoOffsetSurfaceEvaluator& evaluator, const std::vector<double>& u,
                                    const std::vector<double>& v, Numerix::AABBT<double, 2>& box);

private:
    double m_tolerance = 0.01;
    int m_passLimit = 16;
    double m_distance = 1.0;
    double m_crunchThreshold = 0.1;
    int m_useNonDegenerateArea = 0;
};

} // namespace Vectora
