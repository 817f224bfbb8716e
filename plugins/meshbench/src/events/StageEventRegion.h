#pragma once

// A command's region listener. Creating one makes it the display's single
// region listener (taking the input from any other); destroying it leaves
// the display without one. The display writes the drawn region; the command
// reads it after ".region".

#include <glyphport/StageEventRegionIF.h>

#include <cstdint>
#include <string>
#include <vector>

namespace stagefw::display {

class StageEventRegion : public StageEventRegionIF {
public:
    StageEventRegion(const std::string& ownerName, int allowedTypes);
    StageEventRegion(const StageEventRegion&) = delete;
    StageEventRegion& operator=(const StageEventRegion&) = delete;

    std::vector<float>& getNearPoints() override;
    std::vector<float>& getSurfacePoints() override;
    std::vector<float>& getFarPoints() override;
    std::vector<std::vector<float>>& getIdLists() override;
    std::vector<std::uint32_t>& getResultList() override;
    float* getFixedPointA() override;
    float* getFixedPointB() override;
    float* getFixedPointC() override;
    const std::string& getTargetPlugin() override;
    const std::string& getTargetObject() override;
    void setProjectionKind(int kind) override;
    int getProjectionKind() override;
    void clear() override;
    int getCurrentType() override;
    int setCurrentType(int type) override;
    std::vector<float>& getWindowPoints() override;
    std::vector<std::uint32_t>& getAuxList() override;
    void selectType(int types) override;
    int getActiveType() override;
    int& getInputState() override;
    unsigned char getKeepOpen() override;
    void setKeepOpen(unsigned char keep) override;
    void setOption(unsigned char value) override;
    unsigned char getOption() override;
    unsigned char& getAddFlag() override;
    int getAllowedTypes() override;
    ~StageEventRegion() override;

private:
    int inputState = 0;
    unsigned char keepOpen = 0;
    std::vector<float> nearPoints;
    std::vector<float> surfacePoints;
    std::vector<float> farPoints;
    // Written by the display when a region is finished.
    float fixedA[3] = {0.0f, 0.0f, 0.0f};
    float fixedB[3] = {0.0f, 0.0f, 0.0f};
    float fixedC[3] = {0.0f, 0.0f, 0.0f};
    std::vector<std::uint32_t> resultList;
    std::string targetPlugin = "Meshbench";
    std::string targetObject;
    int projectionKind = 0;
    std::vector<float> windowPoints;
    std::vector<std::uint32_t> auxList;
    int allowedTypes = 0;
    int currentType = 0;
    std::vector<std::vector<float>> idLists;
    unsigned char option = 0;
    unsigned char addFlag = 1;
};

// A region event for line input (section and cut commands): allowed types 4.
class StageEventLine : public StageEventRegion {
public:
    explicit StageEventLine(const std::string& ownerName) : StageEventRegion(ownerName, 4) {}
};

} // namespace stagefw::display
