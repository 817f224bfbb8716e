#pragma once

#include <arbex/TplResultRobustOffsetI.h>

namespace Arbex {

class ARBEX_EXPORT TplResultRobustOffset final : public TplResultRobustOffsetI {
public:
    ~TplResultRobustOffset() override;
    int getStatus() const override { return m_status; }
    void setStatus(int status) override { m_status = status; }
    TplShellI* getShell() const override { return m_shell; }

    // Filled by the generator.
    void setShell(TplShellI* shell) { m_shell = shell; }

private:
    int m_status = -106;
    TplShellI* m_shell = nullptr;
};

} // namespace Arbex
