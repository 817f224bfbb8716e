#include "frame/CursorScope.h"

#include <panelport/Panelport.h>

CursorScope::CursorScope(char mode)
{
    setCursorMode(mode);
}

CursorScope::~CursorScope()
{
    setCursorMode('P');
}
