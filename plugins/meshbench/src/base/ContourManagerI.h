#pragma once

// Level values and colour stops of a command that colours a model by a
// scalar value. Created with createContourManager, deleted through the
// virtual destructor.

#include <string>
#include <vector>

class ContourManagerI {
public:
    virtual ~ContourManagerI() = default;
    // Replaces the colour of a stop at exactly this value, else inserts one
    // in ascending order. Returns 0.
    virtual int setColor(double value, const float color[3]) = 0;
    // Last and first level; 0 while there are no levels.
    virtual double getMaximum() = 0;
    virtual double getMinimum() = 0;
    // false without levels, for a negative pitch, one above the level range,
    // or one that would make more than the level cap.
    virtual bool setPitch(double pitch) = 0;
    // false without levels or when the grid would exceed the level cap.
    virtual bool setBaseValue(double base) = 0;
    virtual std::vector<double>& getLevels(std::vector<double>& levels) = 0;
    // false for an empty or descending list, or one above the level cap.
    virtual bool setLevels(const std::vector<double>& levels) = 0;
    virtual void setFormat(std::string format) = 0;
    virtual std::string getFormat() = 0;
    virtual int getLevelCount() = 0;
    virtual double getFractionA() = 0;
    virtual double getFractionB() = 0;
    virtual void getFractionPair(double& first, double& second) = 0;
    // Each refuses (false) a value outside 0 to 1.
    virtual bool setFractionA(double value) = 0;
    virtual bool setFractionB(double value) = 0;
    virtual bool setFractionPair(double first, double second) = 0;
    // Linear between the stops, clamped to the end stops; black without
    // stops. Returns 0.
    virtual int getColor(float color[3], double value) = 0;
    virtual void clearColors() = 0;
};

// Null when the allocation fails.
ContourManagerI* createContourManager();
