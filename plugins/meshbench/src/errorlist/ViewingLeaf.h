#pragma once

#include <basekit/Leaf.h>

#include <string>

// One item of the error list: the id of the shapes that show it, and where
// to turn the view to see it (centre, direction, far point, view factor).
class ViewingLeaf : public Leaf {
public:
    ViewingLeaf();
    // 0 the id; 1 to 3 the points as "{x,y,z}"; 4 the factor; else empty.
    const std::wstring& getData(int index) override;
    virtual const double* getCenter() const;
    virtual const double* getNormal() const;
    virtual const double* getFarPoint() const;
    virtual double getViewFactor() const;
    virtual void setCenter(double x, double y, double z);
    virtual void setNormal(double x, double y, double z);
    virtual void setFarPoint(double x, double y, double z);
    virtual void setViewFactor(double factor);

private:
    double center_[3] = {0.0, 0.0, 0.0};
    double normal_[3] = {0.0, 0.0, 0.0};
    double farPoint_[3] = {0.0, 0.0, 0.0};
    double viewFactor_ = 0.0;
    std::wstring columnText_[5];
};
