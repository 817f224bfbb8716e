#include <basekit/Leaf.h>

Leaf::Leaf() : fwBaseNode(NodeTypeLeaf) {}

Leaf::Leaf(std::uint64_t id, const std::wstring& name) : fwBaseNode(NodeTypeLeaf, id, name) {}

Leaf::Leaf(NodeType type) : fwBaseNode(type) {}

Leaf::Leaf(NodeType type, std::uint64_t id, const std::wstring& name) : fwBaseNode(type, id, name) {}

Leaf::Leaf(const Leaf& other) = default;

Leaf& Leaf::operator=(const Leaf& other) = default;

Leaf::~Leaf() = default;
