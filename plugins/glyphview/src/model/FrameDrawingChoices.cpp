#include "model/FrameDrawingChoices.h"

FrameDrawingChoices& frameDrawingChoices()
{
    static FrameDrawingChoices choices;
    return choices;
}
