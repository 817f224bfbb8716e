#include <basekit/InnrNode.h>

InnrNode::InnrNode() : fwBaseNode(NodeTypeInner) {}

InnrNode::InnrNode(std::uint64_t id, const std::wstring& name) : fwBaseNode(NodeTypeInner, id, name) {}

InnrNode::InnrNode(NodeType type) : fwBaseNode(type) {}

InnrNode::InnrNode(NodeType type, std::uint64_t id, const std::wstring& name) : fwBaseNode(type, id, name) {}

InnrNode::InnrNode(const InnrNode& other) : fwBaseNode(other), opened_(other.opened_) {}

InnrNode& InnrNode::operator=(const InnrNode& other)
{
    fwBaseNode::operator=(other);
    opened_ = other.opened_;
    return *this;
}

InnrNode::~InnrNode()
{
    clear();
}

bool InnrNode::open()
{
    opened_ = true;
    return opened_;
}

bool InnrNode::close()
{
    opened_ = false;
    return opened_;
}

bool InnrNode::isOpened()
{
    return opened_;
}

void InnrNode::add(fwBaseNode* node)
{
    if (node == nullptr)
        return;
    node->setParentID(getID());
    children_.push_back(node);
}

int InnrNode::remove(std::uint64_t id)
{
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if ((*it)->getID() == id) {
            children_.erase(it);
            return 0;
        }
    }
    return -1;
}

std::vector<fwBaseNode*>& InnrNode::getChildren()
{
    return children_;
}

void InnrNode::clear()
{
    // Taken out first, so a child's destruction never sees a half-cleared list.
    std::vector<fwBaseNode*> children;
    children.swap(children_);
    for (fwBaseNode* child : children)
        child->deleteInstanse();
}

fwBaseNode* InnrNode::getFirstLeaf()
{
    return children_.empty() ? nullptr : children_.front();
}

fwBaseNode* InnrNode::getLeaf(std::uint64_t id, std::uint64_t& index)
{
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->getID() == id) {
            index = i;
            return children_[i];
        }
    }
    index = children_.size();
    return nullptr;
}

fwBaseNode* InnrNode::getLeaf(std::uint64_t id)
{
    std::uint64_t index = 0;
    return getLeaf(id, index);
}

fwBaseNode* InnrNode::getPreviousLeaf(std::uint64_t id, bool wrap)
{
    fwBaseNode* previous = nullptr;
    for (fwBaseNode* child : children_) {
        if (child->getID() == id)
            return previous;
        previous = child;
    }
    return wrap ? previous : nullptr;
}

fwBaseNode* InnrNode::getNextLeaf(std::uint64_t id, bool wrap)
{
    fwBaseNode* result = wrap && !children_.empty() ? children_.front() : nullptr;
    for (std::size_t i = 0; i + 1 < children_.size(); ++i) {
        if (children_[i]->getID() == id)
            result = children_[i + 1];
    }
    return result;
}
