#pragma once

// One shape the display found under the cursor.
struct PickHit {
    float point[3] = {0.0f, 0.0f, 0.0f};
    // Which vertex, segment or element of the hit shape.
    int elementIndex = 0;
    // Position of the hit shape in the owner's shape list.
    int shapeIndex = 0;
    // Window depth; smaller is nearer.
    float depth = 0.0f;
};
