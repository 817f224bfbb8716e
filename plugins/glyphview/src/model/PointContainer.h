#pragma once

#include <vector>

#include "model/BasicElementContainer.h"

namespace DrawTools {

// Sampled vertices of a large model, drawn once per frame as small grey
// points that write no depth: a quick first picture (the lead container).
class PointContainer : public BasicElementContainer {
public:
    explicit PointContainer(bool lead) : lead(lead) {}
    ~PointContainer() override;

    bool createBuffers() override;
    bool deleteBuffers() override;
    bool init(const unsigned* shared, int flags) override;
    bool draw(int flags, int pass, const unsigned* shared) override;
    bool finish(const unsigned* shared) override;
    std::uint64_t getCount() const override { return count; }
    bool isLead() const override { return lead; }
    bool uploadStream(const unsigned* shared);
    bool setPointers(std::uint64_t first, const unsigned* shared);

    // Takes the caller's points over (the vectors exchange contents).
    void setPoints(std::vector<float>& source, std::uint64_t pointCount);

    std::vector<float> points;
    std::uint64_t count = 0;
    bool hasStaticBuffers = false;
    unsigned ownBuffer = 0;
    bool usesStreamBuffers = false;
    bool lead = false;
};

} // namespace DrawTools
