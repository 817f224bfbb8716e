#pragma once

#include <arbex/TplResultFillFaceI.h>

namespace Arbex {

class ARBEX_EXPORT TplResultFillFace final : public TplResultFillFaceI {
public:
    ~TplResultFillFace() override;
    void setValue1(int value) override { m_values[0] = value; }
    void setValue2(int value) override { m_values[1] = value; }
    void setValue3(int value) override { m_values[2] = value; }
    void setValue4(int value) override { m_values[3] = value; }
    void setValue5(int value) override { m_values[4] = value; }
    int getValue1() const override { return m_values[0]; }
    int getValue2() const override { return m_values[1]; }
    int getValue3() const override { return m_values[2]; }
    int getValue4() const override { return m_values[3]; }
    int getValue5() const override { return m_values[4]; }

private:
    int m_values[5] = {0, 0, 0, 0, 0};
};

} // namespace Arbex
