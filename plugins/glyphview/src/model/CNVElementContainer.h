#pragma once

#include "model/BasicElementContainer.h"

namespace DrawTools {

// Triangles as three arrays of nine floats per triangle (positions, one
// normal per vertex, optional r g b per vertex), drawn with one glDrawArrays
// per pass from the container's own buffer objects, the part's stream
// buffers, or client memory. This class does not own the arrays.
class CNVElementContainer : public BasicElementContainer {
public:
    explicit CNVElementContainer(bool lead);
    ~CNVElementContainer() override;

    bool createBuffers() override;
    bool deleteBuffers() override;
    bool init(const unsigned* shared, int flags) override;
    bool draw(int flags, int pass, const unsigned* shared) override;
    bool finish(const unsigned* shared) override;
    std::uint64_t getCount() const override { return count; }
    std::unique_ptr<Mesh3pt> createPickMesh() override;
    bool isLead() const override { return lead; }
    bool getTriangle(std::uint64_t i, float* a, float* b, float* c) const override;
    virtual bool uploadStream(const unsigned* shared);
    virtual bool setPointers(std::uint64_t first, int flags, const unsigned* shared);

    // The caller keeps the arrays alive for the container's life.
    void setArrays(const float* vertexArray, const float* normalArray, const float* colourArray,
                   std::uint64_t triangleCount);

    const float* vertices = nullptr;
    const float* normals = nullptr;
    const float* colours = nullptr;
    std::uint64_t count = 0;
    bool hasStaticBuffers = false;
    unsigned ownBuffers[3] = {0, 0, 0};
    bool usesStreamBuffers = false;
    bool lead = false;
};

} // namespace DrawTools
