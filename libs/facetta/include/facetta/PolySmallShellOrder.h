#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the small-shell check: the method that judges shells and its
// number (shells kept, or the most faces of a small shell).
class FACETTA_EXPORT PolySmallShellOrder : public PolyInspectOrderI {
public:
    PolySmallShellOrder();
    PolySmallShellOrder(PolyInspectMode mode, PolySmallShellMethod method, int number);
    PolySmallShellOrder(const PolySmallShellOrder& other);
    PolySmallShellOrder& operator=(const PolySmallShellOrder& other);
    ~PolySmallShellOrder() override;

    PolyInspectionItem identity() const override;
    PolySmallShellMethod getSmallShellMode() const override;
    void setSmallShellMode(PolySmallShellMethod method) override;
    int getNumber() const override;
    void setNumber(int number) override;

private:
    PolySmallShellMethod m_method = PolySmallShellMethod::ByFaceCount;
    int m_number = 5;
};

} // namespace Facetta
