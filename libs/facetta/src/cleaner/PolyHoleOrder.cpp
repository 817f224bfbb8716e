#include <facetta/PolyHoleOrder.h>

namespace Facetta {

PolyHoleOrder::PolyHoleOrder() = default;

PolyHoleOrder::PolyHoleOrder(PolyInspectMode mode, bool fair, int number, double threshold, bool easy, bool shell)
    : PolyInspectOrderI(mode), m_fair(fair), m_shell(shell), m_easy(easy), m_number(number), m_threshold(threshold) {}

PolyHoleOrder::PolyHoleOrder(const PolyHoleOrder& other) = default;

PolyHoleOrder& PolyHoleOrder::operator=(const PolyHoleOrder& other) = default;

PolyHoleOrder::~PolyHoleOrder() = default;

PolyInspectionItem PolyHoleOrder::identity() const { return PolyInspectionItem::Hole; }

double PolyHoleOrder::getThreshold() const { return m_threshold; }

void PolyHoleOrder::setThreshold(double threshold) { m_threshold = threshold; }

void PolyHoleOrder::getFillingMode(bool& fair, bool& easy, bool* shell) const {
    fair = m_fair;
    easy = m_easy;
    if (shell) *shell = m_shell;
}

void PolyHoleOrder::setFillingMode(bool fair, bool easy, bool shell) {
    m_fair = fair;
    m_easy = easy;
    m_shell = shell;
}

int PolyHoleOrder::getNumber() const { return m_number; }

void PolyHoleOrder::setNumber(int number) { m_number = number; }

} // namespace Facetta
