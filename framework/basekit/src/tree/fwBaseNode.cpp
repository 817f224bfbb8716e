#include <basekit/fwBaseNode.h>

fwBaseNode::fwBaseNode() = default;

fwBaseNode::fwBaseNode(std::uint64_t id, const std::wstring& name) : id_(id), name_(name) {}

fwBaseNode::fwBaseNode(NodeType type) : nodeType_(type) {}

fwBaseNode::fwBaseNode(NodeType type, std::uint64_t id, const std::wstring& name)
    : id_(id), name_(name), nodeType_(type)
{
}

fwBaseNode::fwBaseNode(const fwBaseNode& other) = default;

fwBaseNode& fwBaseNode::operator=(const fwBaseNode& other)
{
    // The node type belongs to the class, not to the value.
    id_ = other.id_;
    name_ = other.name_;
    selectState_ = other.selectState_;
    parentId_ = other.parentId_;
    status_ = other.status_;
    return *this;
}

fwBaseNode::~fwBaseNode() = default;

void fwBaseNode::deleteInstanse()
{
    delete this;
}

void fwBaseNode::setID(std::uint64_t id)
{
    id_ = id;
}

std::uint64_t fwBaseNode::getID()
{
    return id_;
}

void fwBaseNode::setName(const std::wstring& name)
{
    name_ = name;
}

std::wstring fwBaseNode::getName()
{
    return name_;
}

bool fwBaseNode::getSelectState()
{
    return selectState_;
}

bool fwBaseNode::toggleSelectState()
{
    selectState_ = !selectState_;
    return selectState_;
}

void fwBaseNode::setSelectState(bool state)
{
    selectState_ = state;
}

NodeType fwBaseNode::getNodeType()
{
    return nodeType_;
}

void fwBaseNode::setParentID(std::uint64_t id)
{
    parentId_ = id;
}

std::uint64_t fwBaseNode::getParentID()
{
    return parentId_;
}

void fwBaseNode::setStatus(int status)
{
    status_ = status;
}

int fwBaseNode::getStatus()
{
    return status_;
}
