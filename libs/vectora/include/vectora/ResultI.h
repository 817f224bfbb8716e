#pragma once

#include <vectora/VectoraExport.h>

// Base of every result holder of the system: the mesh holders and the curve and
// surface holders derive from it. It holds no data; each holder keeps its own
// status. The order of the three operations is fixed.
class VECTORA_EXPORT ResultI {
public:
    virtual ~ResultI();
    virtual int getStatus() const = 0;
    virtual void setStatus(int status) = 0;
};
