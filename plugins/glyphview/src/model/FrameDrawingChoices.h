#pragma once

// How a frame is drawn. Each choice gives the same pixels as its plain form
// and only saves work; the plain forms stay as the fallback and so that the
// two can be compared.
struct FrameDrawingChoices {
    // Containers seen last frame are drawn without waiting for their
    // occlusion box; the others are box-tested in batches (one wait per
    // batch) instead of one wait per container.
    bool batchedOcclusion = true;
    // Face-only drawing of meshes without vertex colours uses indexed static
    // buffers (flat shading, the face normal on each triangle's last vertex)
    // instead of three unshared vertices per triangle re-sent every frame.
    bool indexedFaces = true;
    // The axis triads are drawn once, when the frame is complete, rather
    // than after every progressive slice.
    bool triadsOncePerFrame = true;
};

FrameDrawingChoices& frameDrawingChoices();
