#pragma once

// Puts the last finished frame back and draws the temporary shapes, the
// current part's preview containers and the overlays over it, without
// redrawing the model. The body of the "updatePreview" handler.
void drawPreviewParts();
