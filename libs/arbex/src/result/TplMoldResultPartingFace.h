#pragma once

#include <arbex/TplMoldResultPartingFaceI.h>

namespace Arbex {

class ARBEX_EXPORT TplMoldResultPartingFace final : public TplMoldResultPartingFaceI {
public:
    ~TplMoldResultPartingFace() override;
    void setStatus(int status) override { m_status = status; }
    int getStatus() const override { return m_status; }
    void getPartingFaces(std::vector<std::uint64_t>& entries) const override { entries = m_entries; }

    // Filled by the generator.
    std::vector<std::uint64_t>& partingFaces() { return m_entries; }

private:
    int m_status = -106;
    std::vector<std::uint64_t> m_entries;
};

} // namespace Arbex
