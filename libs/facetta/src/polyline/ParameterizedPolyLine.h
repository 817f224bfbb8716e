#pragma once

#include <facetta/ParameterizedPolyLineI.h>

#include "polyline/PolyLine.h"

#include <memory>
#include <vector>

namespace Facetta {

// The point storage and every plain polyline operation are those of an inner
// PolyLine; this class adds the parameters and drops them on every change.
class ParameterizedPolyLine final : public ParameterizedPolyLineI {
public:
    // 1. Empty, over a new owned cloud with room for 100000 points.
    ParameterizedPolyLine(const double* tolerance, int dimension);
    // 2. Deep copy; parameters copied from a parameterised source, else computed.
    ParameterizedPolyLine(const PolyLineI& source, bool copyAttributes);
    // 3. Takes over the cloud; parameters computed.
    ParameterizedPolyLine(const double* tolerance, PointCloudI*& cloud, const std::vector<std::int32_t>& ids);
    // 4. Takes over the points with the given parameters.
    ParameterizedPolyLine(int dimension, std::vector<Numerix::PointT<double, 3>>& points,
                          const std::vector<double>& parameters);
    // Wraps a plain polyline (a split piece) and computes its parameters.
    explicit ParameterizedPolyLine(std::unique_ptr<PolyLine> line);
    ~ParameterizedPolyLine() override = default;

    int getDimension() const override;
    int getNumberOfPoints() const override;
    int getCoordinatesOfPoint(int index, Numerix::PointT<double, 3>& point, bool check) const override;
    int getCoordinates(std::vector<double>& coordinates, bool append, bool check) const override;
    int getPoints(std::vector<Numerix::PointT<double, 3>>& points, bool append, bool check) const override;
    int getIdsOfPoints(std::vector<std::int32_t>& ids) const override;
    int insertPoint(int index, const double* coordinates, bool check) override;
    int addPoint(const double* coordinates, bool check) override;
    int setCoordinatesOfPoint(int index, const double* coordinates, bool check) override;
    int deletePoint(int index, bool check) override;
    void clear() override;
    int join(const PolyLineI& other, bool copyAttributes) override;
    int insertPointAndSplit(int index, const double* coordinates, PolyLineI*& piece) override;
    int split(const std::vector<int>& indices, std::vector<PolyLineI*>& pieces, bool copyAttributes) override;
    int split(int index, PolyLineI*& piece, bool copyAttributes) override;
    void reset(const double* tolerance) override;
    bool isClosed() const override;
    bool close() override;
    void getTolerance(double* tolerance) const override;
    bool isValidIndex(int index) const override;
    int reverse() override;
    int getOrientation(int& orientation) const override;
    int getLength(double& length) const override;
    int getAverageSegmentLength(double& length) const override;
    int subdivideByLength(double length) override;
    int enableAttribute(std::int32_t attributeId, const PointAttributeU& initialValue) override;
    bool isEnabledAttribute(std::int32_t attributeId) const override;
    int getAttribute(int index, std::int32_t attributeId, PointAttributeU& value, bool check) const override;
    int setAttribute(int index, std::int32_t attributeId, const PointAttributeU& value, bool check) override;
    void getAttributeList(std::vector<std::int32_t>& attributeIds,
                          std::vector<PointAttributeU>& initialValues) const override;
    int setInitialValueOfAttribute(std::int32_t attributeId, const PointAttributeU& value) override;
    const PointCloudI* getPointCloudI() const override;
    PointCloudI* getPointCloudI() override;
    void logData(LoggerI& logger, ELogLevel level, bool withCoordinates, bool withAttributes) const override;

    int computeParameters() override;
    int getParameters(int indexA, int indexB, double* parameters, bool check) const override;
    int getParameterRange(double* range) const override;
    int getParameter(int index, double& parameter, bool check) const override;
    int getPointAtParameter(double parameter, Numerix::PointT<double, 3>& point) const override;
    int getSubPolyLine(const double* range, std::vector<Numerix::PointT<double, 3>>& points,
                       std::vector<double>* parameters) const override;
    int getLengthBetweenParameters(const double* range, double& length) const override;
    int getNearestPointToLine(const Numerix::PointT<double, 3>& linePoint,
                              const Numerix::PointT<double, 3>& lineDirection, Numerix::PointT<double, 3>& onPolyLine,
                              Numerix::PointT<double, 3>& onLine, double* distance, double* parameter,
                              double* lineParameter) const override;

private:
    int changed(int status);
    int idCount() const;
    // Distance over the stored coordinates (x, y for a 2D line).
    double distance(const Numerix::PointT<double, 3>& a, const Numerix::PointT<double, 3>& b) const;
    int interpolateOnSegment(int segment, double t, Numerix::PointT<double, 3>& point, double* parameter) const;
    // Segments e and f holding a and b; false when either is missing.
    bool findSegments(double a, double b, int& e, int& f) const;
    bool inRange(double t) const;
    PolyLineI* wrapPiece(PolyLineI* piece) const;

    std::unique_ptr<PolyLine> m_line;
    bool m_paramsValid = false;
    double m_range[2] = {0.0, 0.0};
    std::vector<double> m_params;
};

} // namespace Facetta
