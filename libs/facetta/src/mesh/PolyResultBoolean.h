#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultBooleanI.h>

namespace Facetta {

class FACETTA_EXPORT PolyResultBoolean final : public ResultBooleanI {
public:
    PolyResultBoolean() = default;
    ~PolyResultBoolean() override;
    PolyResultBoolean(const PolyResultBoolean&) = delete;
    PolyResultBoolean& operator=(const PolyResultBoolean&) = delete;

    int getStatus() const override;
    void setStatus(int status) override;
    int getOutputMode() const override;
    bool takePolyHedron(std::unique_ptr<PolyHedronI>& mesh) override;

    // Filled by the boolean operation.
    void setOutputMode(int mode) { m_outputMode = mode; }
    void setPolyHedron(std::unique_ptr<PolyHedronI> mesh);

private:
    int m_status = -12;
    std::unique_ptr<PolyHedronI> m_mesh;
    int m_outputMode = 1;
};

} // namespace Facetta
