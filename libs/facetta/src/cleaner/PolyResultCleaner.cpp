#include "cleaner/PolyResultCleaner.h"

#include <facetta/PolyInspectResultI.h>

namespace Facetta {

PolyResultCleaner::~PolyResultCleaner() = default;

std::vector<PolyInspectResultI*> PolyResultCleaner::getResults() const {
    std::vector<PolyInspectResultI*> results;
    results.reserve(m_results.size());
    for (const auto& result : m_results) results.push_back(result.get());
    return results;
}

PolyInspectResultI* PolyResultCleaner::getResult(int index) const {
    if (index < 0 || index >= getNumberOfResults()) return nullptr;
    return m_results[static_cast<std::size_t>(index)].get();
}

void PolyResultCleaner::addResult(std::unique_ptr<PolyInspectResultI> result) {
    if (result) m_results.push_back(std::move(result));
}

} // namespace Facetta
