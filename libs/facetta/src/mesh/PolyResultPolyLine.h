#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultPolyLineI.h>

namespace Facetta {

class FACETTA_EXPORT PolyResultPolyLine final : public ResultPolyLineI {
public:
    int getStatus() const override;
    void setStatus(int status) override;
    bool takePolyLine(PolyLineI*& line) override;
    void setPolyLine(PolyLineI* line) override;
    PolyLineI* referPolyLine() const { return m_line; }

private:
    int m_status = -12;  // no result yet
    PolyLineI* m_line = nullptr;
};

} // namespace Facetta
