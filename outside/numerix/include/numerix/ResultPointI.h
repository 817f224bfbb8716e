#pragma once

#include <numerix/NumerixExport.h>
#include <numerix/PointT.h>

// The result of a nearest-point query: a status, the point found (three
// doubles; a 2D or parameter result uses the leading ones), the element it
// lies on (a kind code and up to four ids), the distance and a parameter.
// Every getter answers false while its value is not set.
class NUMERIX_EXPORT ResultPointI {
public:
    static constexpr int kMaxIds = 4;

    virtual ~ResultPointI();

    // Forgets every value and sets the status to 0.
    virtual void clear() = 0;
    virtual void setStatus(int status) = 0;
    virtual int getStatus() const = 0;

    virtual void setPoint(const double* point) = 0;
    virtual void setPoint(const Numerix::PointT<double, 3>& point) = 0;
    virtual bool getPoint(double* point) const = 0;
    virtual bool getPoint(Numerix::PointT<double, 3>& point) const = 0;

    // Kind code and count ids (0 to 4); false (nothing stored) otherwise.
    virtual bool setInformation(int kind, int count, const int* ids) = 0;
    // Reads the kind and the first count ids (count up to the stored count).
    virtual bool getResult(int& kind, int count, int* ids) const = 0;
    // Kind and the first two ids (-1 where not stored).
    virtual bool getPositionInfo(int& kind, int& id1, int& id2) const = 0;
    virtual int getNumberOfIds() const = 0;

    // The distance, set directly or as its square; the readers give the
    // distance itself and its square whichever way it was set.
    virtual void setDistance(double distance) = 0;
    virtual void setSquaredDistance(double squaredDistance) = 0;
    virtual bool readDistance(double& distance) const = 0;
    virtual bool readSquaredDistance(double& squaredDistance) const = 0;
    // Same as readDistance (the names used by different callers).
    virtual bool getFoundDistance(double& distance) const = 0;
    virtual bool getHitDistance(double& distance) const = 0;

    virtual void setParameter(double parameter) = 0;
    virtual bool readParameter(double& parameter) const = 0;
    virtual bool getParameter(double& parameter) const = 0;
};

// A new, empty result owned by the caller; null when it cannot be made.
NUMERIX_EXPORT ResultPointI* createResultPoint();
NUMERIX_EXPORT void deleteResultPoint(ResultPointI* result);
