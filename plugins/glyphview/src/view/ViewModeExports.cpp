// The view-mode exports and the region-type handler.
#include "core/DisplayState.h"
#include "core/Exports.h"
#include "core/ViewDrawingScope.h"
#include "view/StandardViewController.h"

#include <cstdlib>

GLYPHVIEW_EXPORT int setViewmode(unsigned code)
{
    applyViewmode(static_cast<int>(code));
    return 0;
}

GLYPHVIEW_EXPORT int getViewmode()
{
    return viewSize().viewMode;
}

GLYPHVIEW_EXPORT void EnablePostViewUpdate(bool enable)
{
    viewUpdateEnabled() = enable;
}

GLYPHVIEW_EXPORT int changeRegionType(const char* argument, bool)
{
    try {
        return StandardViewController::OnChangeMode(std::atoi(argument != nullptr ? argument : "0")) ? 1 : 0;
    } catch (...) {
        reportUnexpectedError("changeRegionType");
    }
    return 0;
}
