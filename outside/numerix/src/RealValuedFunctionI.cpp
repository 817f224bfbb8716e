#include <numerix/RealValuedFunctionI.h>

Numerix::RealValuedFunctionI::~RealValuedFunctionI() = default;
