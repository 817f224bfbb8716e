#pragma once

#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/RegistrationRecords.h>

#include <new>
#include <vector>

namespace Facetta::Registration {

// A fixed set of search tools, each a nearest tracer writing into the tool's
// own hit vector; the tracers are deleted with the set.
class NearestToolSet {
public:
    explicit NearestToolSet(std::size_t count) : m_tools(count) {
        // The vector is sized first: every tracer keeps the address of its
        // tool's hit vector.
        for (BVHNearestTraceToolS& tool : m_tools) {
            try {
                tool.tracer = BVHFactory::createBVHNearestTracer();
            } catch (const std::bad_alloc&) {
                tool.tracer = nullptr;
            }
            if (!tool.tracer) {
                m_ok = false;
                continue;
            }
            tool.tracer->setResultContainer(&tool.hits);
        }
    }
    ~NearestToolSet() {
        for (BVHNearestTraceToolS& tool : m_tools) delete tool.tracer;
    }
    NearestToolSet(const NearestToolSet&) = delete;
    NearestToolSet& operator=(const NearestToolSet&) = delete;

    // False when a tracer could not be made.
    bool ok() const { return m_ok; }
    std::vector<BVHNearestTraceToolS>& tools() { return m_tools; }

private:
    std::vector<BVHNearestTraceToolS> m_tools;
    bool m_ok = true;
};

} // namespace Facetta::Registration
