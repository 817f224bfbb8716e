#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultOffsetI.h>

namespace Facetta {

class FACETTA_EXPORT PolyResultOffset final : public ResultOffsetI {
public:
    int getStatus() const override;
    void setStatus(int status) override;
    bool getPolyHedron(PolyHedronI*& mesh) const override;
    bool setPolyHedron(PolyHedronI*& mesh) override;
    double getOffsetValue() const override;
    void setOffsetValue(double value) override;
    bool hasSourcePolyHedron() const override;
    bool setSourcePolyHedron(PolyHedronI* mesh) override;

private:
    int m_status = 0;
    PolyHedronI* m_mesh = nullptr;
    double m_offset = 0.0;
    PolyHedronI* m_source = nullptr;
};

} // namespace Facetta
