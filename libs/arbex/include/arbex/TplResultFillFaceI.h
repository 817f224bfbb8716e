#pragma once

#include <arbex/ArbexExport.h>

namespace Arbex {

// Five plain ints (0 at construction), stored and returned unchanged. No
// status and no common result base.
class ARBEX_EXPORT TplResultFillFaceI {
public:
    virtual ~TplResultFillFaceI();
    virtual void setValue1(int value) = 0;
    virtual void setValue2(int value) = 0;
    virtual void setValue3(int value) = 0;
    virtual void setValue4(int value) = 0;
    virtual void setValue5(int value) = 0;
    virtual int getValue1() const = 0;
    virtual int getValue2() const = 0;
    virtual int getValue3() const = 0;
    virtual int getValue4() const = 0;
    virtual int getValue5() const = 0;
};

} // namespace Arbex
