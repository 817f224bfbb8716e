#pragma once

#include "base/ContourManagerI.h"

#include <cstddef>
#include <list>

struct ColorStop {
    double value = 0.0;
    float color[3] = {0.0f, 0.0f, 0.0f};
};

class StageContourManager : public ContourManagerI {
public:
    // A level list longer than this is refused: a pitch tiny against the
    // range would otherwise ask for more memory than there is.
    static constexpr std::size_t levelCap = 1000000;

    int setColor(double value, const float color[3]) override;
    double getMaximum() override;
    double getMinimum() override;
    bool setPitch(double pitch) override;
    bool setBaseValue(double base) override;
    std::vector<double>& getLevels(std::vector<double>& out) override;
    bool setLevels(const std::vector<double>& values) override;
    void setFormat(std::string text) override;
    std::string getFormat() override;
    int getLevelCount() override;
    double getFractionA() override;
    double getFractionB() override;
    void getFractionPair(double& first, double& second) override;
    bool setFractionA(double value) override;
    bool setFractionB(double value) override;
    bool setFractionPair(double first, double second) override;
    int getColor(float color[3], double value) override;
    void clearColors() override;

private:
    // The levels between min and max on the grid of base and pitch; false
    // (and out untouched) when they would exceed the cap.
    bool rebuildLevels(double min, double max, double gridBase, double gridPitch, std::vector<double>& out) const;

    std::list<ColorStop> stops;
    double baseValue = 0.0;
    double pitch = 0.0;
    std::vector<double> levels;
    double fractionA = 0.04;
    double fractionB = 0.7;
    double fractionPair[2] = {0.0, 0.2};
    std::string format = "%.2E";
};
