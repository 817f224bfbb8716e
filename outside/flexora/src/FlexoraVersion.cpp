#include <flexora/FlexoraVersion.h>

namespace Flexora {

const char* libraryName()
{
    return "Flexora";
}

} // namespace Flexora
