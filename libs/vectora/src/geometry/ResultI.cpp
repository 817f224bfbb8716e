#include <vectora/ResultI.h>

ResultI::~ResultI() = default;
