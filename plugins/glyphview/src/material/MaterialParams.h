#pragma once

// An OpenGL material: ambient, diffuse, specular (r g b a each), shininess,
// emission (r g b a).
struct MaterialParams {
    float ambient[4] = {0, 0, 0, 0};
    float diffuse[4] = {0, 0, 0, 0};
    float specular[4] = {0, 0, 0, 0};
    float shininess = 0;
    float emission[4] = {0, 0, 0, 0};
};

// OpenGL: glMaterialfv of the record for the front or back faces.
void applyFrontMaterial(const MaterialParams& material);
void applyBackMaterial(const MaterialParams& material);
// Either, for a record that may be missing (no configuration): nothing.
void applyFrontMaterial(const MaterialParams* material);
void applyBackMaterial(const MaterialParams* material);
