#pragma once
// Rows of the repair-run benchmark: each source registers a function that
// adds its rows (bench::addRow) when the program starts.

#include <functional>
#include <vector>

namespace repairruns {

using Registrar = std::function<void(bool with10m)>;

inline std::vector<Registrar>& registrars()
{
    static std::vector<Registrar> all;
    return all;
}

struct Registration {
    explicit Registration(Registrar registrar) { registrars().push_back(std::move(registrar)); }
};

} // namespace repairruns

#define REPAIR_RUNS_CONCAT2(a, b) a##b
#define REPAIR_RUNS_CONCAT(a, b) REPAIR_RUNS_CONCAT2(a, b)
// REPAIR_RUNS_REGISTER([](bool with10m) { ... bench::addRow(...); });
#define REPAIR_RUNS_REGISTER(fn) \
    static const repairruns::Registration REPAIR_RUNS_CONCAT(repairRunsRegistration, __LINE__)(fn)
