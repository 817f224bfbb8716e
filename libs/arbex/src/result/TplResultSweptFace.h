#pragma once

#include <arbex/TplResultSweptFaceI.h>

namespace Arbex {

class ARBEX_EXPORT TplResultSweptFace final : public TplResultSweptFaceI {
public:
    ~TplResultSweptFace() override;
    int getStatus() const override { return m_status; }
    void setStatus(int status) override { m_status = status; }
    TplFaceI* getFace() const override { return m_face; }
    TplEdgeI* getFirstEdge() const override { return m_firstEdge; }

    // Filled by the generator.
    void setFace(TplFaceI* face, TplEdgeI* firstEdge) {
        m_face = face;
        m_firstEdge = firstEdge;
    }

private:
    TplFaceI* m_face = nullptr;
    TplEdgeI* m_firstEdge = nullptr;
    int m_status = -1;
};

} // namespace Arbex
