#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultPolyHedronI.h>

#include <cstdint>

namespace Facetta {

class FACETTA_EXPORT PolyResultPolyHedron final : public ResultPolyHedronI {
public:
    PolyResultPolyHedron() = default;
    ~PolyResultPolyHedron() override;
    PolyResultPolyHedron(const PolyResultPolyHedron&) = delete;
    PolyResultPolyHedron& operator=(const PolyResultPolyHedron&) = delete;

    int getStatus() const override;
    void setStatus(int status) override;
    bool takePolyHedron(PolyHedronI*& mesh) override;
    bool takeSubPoly(SubPolyS*& subPoly) override;
    void setPolyHedron(PolyHedronI* mesh) override;
    void setSubPoly(SubPolyS* subPoly) override;

    // Building a sub-mesh face by face: begin (only while none exists), append, mark held.
    bool beginSubPoly(PolyHedronI* mesh);
    bool appendFace(std::int32_t faceId);
    bool markSubPolyHeld();

private:
    static void release(SubPolyS* subPoly);

    int m_status = -12;
    PolyHedronI* m_mesh = nullptr;
    SubPolyS* m_subPoly = nullptr;
    bool m_hasMesh = false;
    bool m_hasSubPoly = false;
};

} // namespace Facetta
