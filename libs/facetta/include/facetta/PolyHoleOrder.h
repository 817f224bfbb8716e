#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the hole check. fair: the patches are faired; shell: the loop of
// the largest area of each shell is its outer border, not a hole; easy: the
// T-junction stitching runs once over all loops instead of loop by loop;
// number: the most vertices of a fillable loop (negative: no limit);
// threshold: the stitching tolerance.
class FACETTA_EXPORT PolyHoleOrder : public PolyInspectOrderI {
public:
    PolyHoleOrder();
    PolyHoleOrder(PolyInspectMode mode, bool fair, int number, double threshold, bool easy, bool shell);
    PolyHoleOrder(const PolyHoleOrder& other);
    PolyHoleOrder& operator=(const PolyHoleOrder& other);
    ~PolyHoleOrder() override;

    PolyInspectionItem identity() const override;
    double getThreshold() const override;
    void setThreshold(double threshold) override;
    void getFillingMode(bool& fair, bool& easy, bool* shell) const override;
    void setFillingMode(bool fair, bool easy, bool shell) override;
    int getNumber() const override;
    void setNumber(int number) override;

private:
    bool m_fair = false;
    bool m_shell = false;
    bool m_easy = false;
    int m_number = -1;
    double m_threshold = 0.05;
};

} // namespace Facetta
