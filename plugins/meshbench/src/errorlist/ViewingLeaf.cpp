#include "errorlist/ViewingLeaf.h"

#include <cstdio>

namespace {

std::wstring number(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", value);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

std::wstring pointText(const double p[3])
{
    return L"{" + number(p[0]) + L"," + number(p[1]) + L"," + number(p[2]) + L"}";
}

const std::wstring& emptyText()
{
    static const std::wstring empty;
    return empty;
}

} // namespace

ViewingLeaf::ViewingLeaf() = default;

const std::wstring& ViewingLeaf::getData(int index)
{
    switch (index) {
    case 0: columnText_[0] = std::to_wstring(getID()); return columnText_[0];
    case 1: columnText_[1] = pointText(center_); return columnText_[1];
    case 2: columnText_[2] = pointText(normal_); return columnText_[2];
    case 3: columnText_[3] = pointText(farPoint_); return columnText_[3];
    case 4: columnText_[4] = number(viewFactor_); return columnText_[4];
    default: return emptyText();
    }
}

const double* ViewingLeaf::getCenter() const
{
    return center_;
}

const double* ViewingLeaf::getNormal() const
{
    return normal_;
}

const double* ViewingLeaf::getFarPoint() const
{
    return farPoint_;
}

double ViewingLeaf::getViewFactor() const
{
    return viewFactor_;
}

void ViewingLeaf::setCenter(double x, double y, double z)
{
    center_[0] = x;
    center_[1] = y;
    center_[2] = z;
}

void ViewingLeaf::setNormal(double x, double y, double z)
{
    normal_[0] = x;
    normal_[1] = y;
    normal_[2] = z;
}

void ViewingLeaf::setFarPoint(double x, double y, double z)
{
    farPoint_[0] = x;
    farPoint_[1] = y;
    farPoint_[2] = z;
}

void ViewingLeaf::setViewFactor(double factor)
{
    viewFactor_ = factor;
}
