#pragma once

#include <basekit/BasekitExport.h>
#include <basekit/fwBaseNode.h>

// An entry without children.
class BASEKIT_EXPORT Leaf : public fwBaseNode {
public:
    Leaf();
    Leaf(std::uint64_t id, const std::wstring& name);
    Leaf(const Leaf& other);
    Leaf& operator=(const Leaf& other);
    ~Leaf() override;

protected:
    explicit Leaf(NodeType type);
    Leaf(NodeType type, std::uint64_t id, const std::wstring& name);
};
