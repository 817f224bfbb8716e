// Temporary factories so that the boolean peer tests and benchmark link
// before the two booleans are in: both return null, and the tests and rows
// that need a boolean skip.
#include <facetta/PolyBooleanI.h>

namespace Facetta {

PolyBooleanI* createPolyBoolean() { return nullptr; }

} // namespace Facetta
