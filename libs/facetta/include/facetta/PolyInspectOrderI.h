#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyInspectTypes.h>

#include <tuple>

namespace Facetta {

// One inspection order for the cleaning driver: what to look for, whether to
// repair it, and with which parameters. A concrete order overrides exactly the
// accessors of its own parameters; the others throw std::runtime_error. The
// order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyInspectOrderI {
public:
    PolyInspectOrderI();
    explicit PolyInspectOrderI(PolyInspectMode mode);
    PolyInspectOrderI(const PolyInspectOrderI& other);
    PolyInspectOrderI& operator=(const PolyInspectOrderI& other);
    virtual ~PolyInspectOrderI();

    virtual PolyInspectionItem identity() const = 0;
    virtual PolyInspectMode getMode() const;
    virtual void setMode(PolyInspectMode mode);
    virtual double getThreshold() const;
    virtual void setThreshold(double threshold);
    virtual PolyNonManifoldAdjustMode getNmAdjustMode() const;
    virtual void setNmAdjustMode(PolyNonManifoldAdjustMode mode);
    // Writes shell only when the pointer is not null.
    virtual void getFillingMode(bool& fair, bool& easy, bool* shell) const;
    virtual void setFillingMode(bool fair, bool easy, bool shell);
    virtual PolySmallShellMethod getSmallShellMode() const;
    virtual void setSmallShellMode(PolySmallShellMethod method);
    virtual int getNumber() const;
    virtual void setNumber(int number);
    virtual double getDihedralAngle() const;
    virtual void setDihedralAngle(double angle);
    // (boundary set in force, tolerance, number or boundary limit, adjust or
    // allow multiple boundaries).
    virtual std::tuple<bool, double, int, bool> getIsectParam() const;
    virtual void setIsectParam(int boundaryLimit, bool allowMultipleBoundaries);
    virtual void setIsectParam(double tolerance, int number, bool adjust);
    virtual void getSharpFoldMode(int& detectMode, bool& iteration) const;
    virtual void setSharpFoldMode(int detectMode, bool iteration);

private:
    PolyInspectMode m_mode;
};

} // namespace Facetta
