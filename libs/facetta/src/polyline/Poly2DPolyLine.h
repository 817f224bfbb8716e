#pragma once

#include <facetta/Poly2DPolyLineI.h>

#include <vector>

namespace Facetta {

class Poly2DPolyLine final : public Poly2DPolyLineI {
public:
    Poly2DPolyLine() = default;
    explicit Poly2DPolyLine(const std::vector<Point2>& points);

    int getNumberOfPoints() const override;
    int getPoint(int index, Point2& point) const override;
    int getDirection(int index, Point2& direction) const override;
    int getPoints(std::vector<Point2>& points) const override;
    int insertPoint(int index, const Point2& point, bool check) override;
    int addPoint(const Point2& point, bool check) override;
    int setPoint(int index, const Point2& point) override;
    int deletePoint(int index) override;
    void clear() override;
    int reverse() override;
    int getSide(const Point2& point, bool& left) const override;
    int offset(double distance) override;
    bool isClosed() const override;
    bool isCounterClockwise() const override;

private:
    static Point2 direction(const Point2& from, const Point2& to);
    void recomputeDirection(int segment);

    std::vector<Point2> m_points;
    std::vector<Point2> m_directions;
};

} // namespace Facetta
