#include "events/StageEventRegion.h"

#include <glyphport/Glyphport.h>

namespace stagefw::display {

namespace {

int lowestBit(int bits)
{
    const unsigned u = static_cast<unsigned>(bits);
    return static_cast<int>(u & (~u + 1u));
}

} // namespace

StageEventRegion::StageEventRegion(const std::string& ownerName, int allowed)
    : targetObject(ownerName), allowedTypes(allowed)
{
    initReagion(this, 1);
    currentType = lowestBit(allowedTypes);
    setEditButtonWindow(allowedTypes);
}

StageEventRegion::~StageEventRegion()
{
    initReagion(this, 0);
}

std::vector<float>& StageEventRegion::getNearPoints()
{
    return nearPoints;
}

std::vector<float>& StageEventRegion::getSurfacePoints()
{
    return surfacePoints;
}

std::vector<float>& StageEventRegion::getFarPoints()
{
    return farPoints;
}

std::vector<std::vector<float>>& StageEventRegion::getIdLists()
{
    return idLists;
}

std::vector<std::uint32_t>& StageEventRegion::getResultList()
{
    return resultList;
}

float* StageEventRegion::getFixedPointA()
{
    return fixedA;
}

float* StageEventRegion::getFixedPointB()
{
    return fixedB;
}

float* StageEventRegion::getFixedPointC()
{
    return fixedC;
}

const std::string& StageEventRegion::getTargetPlugin()
{
    return targetPlugin;
}

const std::string& StageEventRegion::getTargetObject()
{
    return targetObject;
}

void StageEventRegion::setProjectionKind(int kind)
{
    projectionKind = kind;
}

int StageEventRegion::getProjectionKind()
{
    return projectionKind;
}

void StageEventRegion::clear()
{
    nearPoints.clear();
    surfacePoints.clear();
    farPoints.clear();
    resultList.clear();
    windowPoints.clear();
    std::vector<std::vector<float>>().swap(idLists);
    addFlag = 1;
}

int StageEventRegion::getCurrentType()
{
    return currentType;
}

int StageEventRegion::setCurrentType(int type)
{
    const int previous = currentType;
    currentType = type;
    return previous;
}

std::vector<float>& StageEventRegion::getWindowPoints()
{
    return windowPoints;
}

std::vector<std::uint32_t>& StageEventRegion::getAuxList()
{
    return auxList;
}

void StageEventRegion::selectType(int types)
{
    if ((currentType & types) == 0)
        currentType = lowestBit(types);
    setEditButtonWindow(allowedTypes);
}

int StageEventRegion::getActiveType()
{
    return currentType;
}

int& StageEventRegion::getInputState()
{
    return inputState;
}

unsigned char StageEventRegion::getKeepOpen()
{
    return keepOpen;
}

void StageEventRegion::setKeepOpen(unsigned char keep)
{
    keepOpen = keep;
}

void StageEventRegion::setOption(unsigned char value)
{
    option = value;
}

unsigned char StageEventRegion::getOption()
{
    return option;
}

unsigned char& StageEventRegion::getAddFlag()
{
    return addFlag;
}

int StageEventRegion::getAllowedTypes()
{
    return allowedTypes;
}

} // namespace stagefw::display
