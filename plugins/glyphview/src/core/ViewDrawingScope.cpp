#include "core/ViewDrawingScope.h"

#include <modport/Modport.h>

#include <GL/gl.h>

namespace {

using BeginFunction = int (*)();
using EndFunction = void (*)(bool);

thread_local int scopeDepth = 0;
thread_local bool scopeReady = false;
bool externalContext = false;

template <typename Function>
Function windowFunction(const char* name)
{
    const LookupFunction lookup = getRegistFunction();
    return lookup != nullptr ? reinterpret_cast<Function>(lookup("Panelhost", name)) : nullptr;
}

} // namespace

void setExternalContext(bool external)
{
    externalContext = external;
}

ViewDrawingScope::ViewDrawingScope()
{
    if (scopeDepth++ > 0) {
        ready_ = scopeReady;
        return;
    }
    outermost_ = true;
    if (externalContext) {
        ready_ = true;
    } else {
        const auto begin = windowFunction<BeginFunction>("diBeginViewDrawing");
        began_ = begin != nullptr && begin() == 0;
        ready_ = began_;
    }
    scopeReady = ready_;
}

ViewDrawingScope::~ViewDrawingScope()
{
    --scopeDepth;
    if (!outermost_)
        return;
    if (began_) {
        glFlush();
        if (const auto end = windowFunction<EndFunction>("diEndViewDrawing"))
            end(false);
    }
    scopeReady = false;
}
