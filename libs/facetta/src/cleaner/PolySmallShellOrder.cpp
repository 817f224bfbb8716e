#include <facetta/PolySmallShellOrder.h>

namespace Facetta {

PolySmallShellOrder::PolySmallShellOrder() = default;

PolySmallShellOrder::PolySmallShellOrder(PolyInspectMode mode, PolySmallShellMethod method, int number)
    : PolyInspectOrderI(mode), m_method(method), m_number(number) {}

PolySmallShellOrder::PolySmallShellOrder(const PolySmallShellOrder& other) = default;

PolySmallShellOrder& PolySmallShellOrder::operator=(const PolySmallShellOrder& other) = default;

PolySmallShellOrder::~PolySmallShellOrder() = default;

PolyInspectionItem PolySmallShellOrder::identity() const { return PolyInspectionItem::SmallShell; }

PolySmallShellMethod PolySmallShellOrder::getSmallShellMode() const { return m_method; }

void PolySmallShellOrder::setSmallShellMode(PolySmallShellMethod method) { m_method = method; }

int PolySmallShellOrder::getNumber() const { return m_number; }

void PolySmallShellOrder::setNumber(int number) { m_number = number; }

} // namespace Facetta
