#pragma once

#include <cstddef>

#include <numerix/NumerixExport.h>

// A list of crossing records, each with a point (three doubles), element
// information (kind and up to four ids) and a parameter. Writing entry i makes
// the list at least i + 1 long; getters answer false for an entry that does
// not exist or a value not set.
class NUMERIX_EXPORT ResultPointContainerI {
public:
    static constexpr int kMaxIds = 4;

    virtual ~ResultPointContainerI();

    virtual void clear() = 0;
    virtual int getCount() const = 0;

    virtual bool setPoint(int index, const double* point) = 0;
    virtual bool getPoint(int index, double* point) const = 0;
    virtual bool setInformation(int index, int kind, int count, const int* ids) = 0;
    // Kind, stored count and the ids (room for kMaxIds).
    virtual bool getInformation(int index, int& kind, int& count, int* ids) const = 0;
    virtual bool setParameter(int index, double parameter) = 0;
    virtual bool getParameter(int index, double& parameter) const = 0;
};

// A new, empty container owned by the caller; null when it cannot be made.
NUMERIX_EXPORT ResultPointContainerI* createResultPointContainer();
NUMERIX_EXPORT void deleteResultPointContainer(ResultPointContainerI* container);
