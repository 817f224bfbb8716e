#pragma once

#include <facetta/ResultPolyCleanerI.h>

#include <memory>
#include <vector>

namespace Facetta {

// The cleaning driver's result holder: status 0, no mesh and no result when new.
class PolyResultCleaner final : public ResultPolyCleanerI {
public:
    PolyResultCleaner() = default;
    ~PolyResultCleaner() override;
    PolyResultCleaner(const PolyResultCleaner&) = delete;
    PolyResultCleaner& operator=(const PolyResultCleaner&) = delete;

    int getStatus() const override { return m_status; }
    void setStatus(int status) override { m_status = status; }
    PolyHedronI* getPolyHedron() const override { return m_mesh; }
    std::vector<PolyInspectResultI*> getResults() const override;
    int getNumberOfResults() const override { return static_cast<int>(m_results.size()); }
    PolyInspectResultI* getResult(int index) const override;

    void setPolyHedron(PolyHedronI* mesh) { m_mesh = mesh; }
    // The holder owns the result from now on.
    void addResult(std::unique_ptr<PolyInspectResultI> result);

private:
    int m_status = 0;
    PolyHedronI* m_mesh = nullptr;
    std::vector<std::unique_ptr<PolyInspectResultI>> m_results;
};

} // namespace Facetta
