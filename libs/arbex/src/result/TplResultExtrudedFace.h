#pragma once

#include <arbex/TplResultExtrudedFaceI.h>

namespace Arbex {

class ARBEX_EXPORT TplResultExtrudedFace final : public TplResultExtrudedFaceI {
public:
    ~TplResultExtrudedFace() override;
    int getStatus() const override { return m_status; }
    void setStatus(int status) override { m_status = status; }
    void getFaces(std::vector<TplFaceI*>& faces) const override { faces = m_faces; }

    // Filled by the generator.
    std::vector<TplFaceI*>& faces() { return m_faces; }

private:
    std::vector<TplFaceI*> m_faces;
    int m_status = -1;
};

} // namespace Arbex
