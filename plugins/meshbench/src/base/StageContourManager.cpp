#include "base/StageContourManager.h"

#include <cmath>
#include <limits>
#include <new>

ContourManagerI* createContourManager()
{
    try {
        return new StageContourManager();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

bool inUnitRange(double value)
{
    return value >= 0.0 && value <= 1.0;
}

// The grid index at or below the quotient, when it is a number in the int
// range. Rounded down rather than toward zero: toward zero would skip the
// first grid level above a negative minimum and put one above a negative
// maximum, out of order.
bool gridIndex(double quotient, long long& out)
{
    if (std::isnan(quotient) || quotient < static_cast<double>(std::numeric_limits<int>::min()) ||
        quotient > static_cast<double>(std::numeric_limits<int>::max()))
        return false;
    out = static_cast<long long>(std::floor(quotient));
    return true;
}

} // namespace

int StageContourManager::setColor(double value, const float color[3])
{
    auto it = stops.begin();
    for (; it != stops.end(); ++it) {
        if (it->value == value) {
            for (int c = 0; c < 3; ++c)
                it->color[c] = color[c];
            return 0;
        }
        if (it->value > value)
            break;
    }
    ColorStop stop;
    stop.value = value;
    for (int c = 0; c < 3; ++c)
        stop.color[c] = color[c];
    stops.insert(it, stop);
    return 0;
}

double StageContourManager::getMaximum()
{
    return levels.empty() ? 0.0 : levels.back();
}

double StageContourManager::getMinimum()
{
    return levels.empty() ? 0.0 : levels.front();
}

bool StageContourManager::rebuildLevels(double min, double max, double gridBase, double gridPitch,
                                        std::vector<double>& out) const
{
    std::vector<double> list;
    long long first = 0;
    long long last = 0;
    bool haveFirst = false;
    if (gridIndex((min - gridBase) / gridPitch, first) && gridIndex((max - gridBase) / gridPitch, last)) {
        first += 1;
        haveFirst = true;
        if (last >= first) {
            if (static_cast<unsigned long long>(last - first + 1) + 2 > levelCap)
                return false;
            list.reserve(static_cast<std::size_t>(last - first + 3));
            for (long long i = first; i <= last; ++i)
                list.push_back(gridBase + static_cast<double>(i) * gridPitch);
        }
    }
    if (list.empty() || std::fabs(gridBase + static_cast<double>(first) * gridPitch - min) * 100.0 > gridPitch)
        list.insert(list.begin(), min);
    else
        list.front() = min;
    if (list.size() == 1 || !haveFirst ||
        std::fabs(max - (gridBase + static_cast<double>(last) * gridPitch)) * 100.0 > gridPitch)
        list.push_back(max);
    else
        list.back() = max;
    out.swap(list);
    return true;
}

bool StageContourManager::setPitch(double value)
{
    if (levels.empty() || value < 0.0 || value > std::fabs(levels.back() - levels.front()))
        return false;
    std::vector<double> rebuilt;
    if (!rebuildLevels(levels.front(), levels.back(), baseValue, value, rebuilt))
        return false;
    pitch = value;
    levels.swap(rebuilt);
    return true;
}

bool StageContourManager::setBaseValue(double value)
{
    if (levels.empty())
        return false;
    std::vector<double> rebuilt;
    if (!rebuildLevels(levels.front(), levels.back(), value, pitch, rebuilt))
        return false;
    baseValue = value;
    levels.swap(rebuilt);
    return true;
}

std::vector<double>& StageContourManager::getLevels(std::vector<double>& out)
{
    out = levels;
    return out;
}

bool StageContourManager::setLevels(const std::vector<double>& values)
{
    if (values.empty() || values.size() > levelCap)
        return false;
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        if (!(values[i] <= values[i + 1]))
            return false;
    levels = values;
    return true;
}

void StageContourManager::setFormat(std::string text)
{
    format = std::move(text);
}

std::string StageContourManager::getFormat()
{
    return format;
}

int StageContourManager::getLevelCount()
{
    return static_cast<int>(levels.size());
}

double StageContourManager::getFractionA()
{
    return fractionA;
}

double StageContourManager::getFractionB()
{
    return fractionB;
}

void StageContourManager::getFractionPair(double& first, double& second)
{
    first = fractionPair[0];
    second = fractionPair[1];
}

bool StageContourManager::setFractionA(double value)
{
    if (!inUnitRange(value))
        return false;
    fractionA = value;
    return true;
}

bool StageContourManager::setFractionB(double value)
{
    if (!inUnitRange(value))
        return false;
    fractionB = value;
    return true;
}

bool StageContourManager::setFractionPair(double first, double second)
{
    if (!inUnitRange(first) || !inUnitRange(second))
        return false;
    fractionPair[0] = first;
    fractionPair[1] = second;
    return true;
}

int StageContourManager::getColor(float color[3], double value)
{
    if (stops.empty()) {
        color[0] = color[1] = color[2] = 0.0f;
        return 0;
    }
    const ColorStop* pick = nullptr;
    if (value >= stops.back().value)
        pick = &stops.back();
    else if (value <= stops.front().value)
        pick = &stops.front();
    if (pick) {
        for (int c = 0; c < 3; ++c)
            color[c] = pick->color[c];
        return 0;
    }
    auto previous = stops.begin();
    for (auto it = std::next(stops.begin()); it != stops.end(); previous = it, ++it) {
        if (it->value == value) {
            for (int c = 0; c < 3; ++c)
                color[c] = it->color[c];
            return 0;
        }
        if (it->value > value) {
            const float t = static_cast<float>((value - previous->value) / (it->value - previous->value));
            for (int c = 0; c < 3; ++c)
                color[c] = previous->color[c] + (it->color[c] - previous->color[c]) * t;
            return 0;
        }
    }
    return 0;
}

void StageContourManager::clearColors()
{
    stops.clear();
}
