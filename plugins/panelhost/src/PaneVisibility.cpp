#include "PaneVisibility.h"

bool PaneVisibility::seen(bool shown, const State& state)
{
    if (shown || !state.tabbed)
        return shown;
    if (state.floating)
        return state.hasGroupWindow ? state.groupWindowVisible : state.reportsVisible;
    return state.reportsVisible;
}

const char* PaneVisibility::letters(const State& state, bool onScreen, char (&buffer)[8])
{
    int n = 0;
    buffer[n++] = state.floating ? 'F' : 'D';
    if (state.floating && state.hasGroupWindow)
        buffer[n++] = 'M';
    if (state.tabbed)
        buffer[n++] = 't';
    if (state.reportsVisible)
        buffer[n++] = 'V';
    if (onScreen)
        buffer[n++] = 'v';
    buffer[n] = '\0';
    return buffer;
}
