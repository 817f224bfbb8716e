#include <basekit/ListRootNode.h>

ListRootNode::ListRootNode() : RootNode(NodeTypeListRoot) {}

ListRootNode::ListRootNode(std::uint64_t id, const std::wstring& name) : RootNode(NodeTypeListRoot, id, name) {}

ListRootNode::ListRootNode(const ListRootNode& other) = default;

ListRootNode& ListRootNode::operator=(const ListRootNode& other) = default;

ListRootNode::~ListRootNode() = default;
