#include <basekit/RootNode.h>

namespace {

const std::wstring& emptyTitle()
{
    static const std::wstring empty;
    return empty;
}

} // namespace

RootNode::RootNode() : InnrNode(NodeTypeRoot) {}

RootNode::RootNode(std::uint64_t id, const std::wstring& name) : InnrNode(NodeTypeRoot, id, name) {}

RootNode::RootNode(NodeType type) : InnrNode(type) {}

RootNode::RootNode(NodeType type, std::uint64_t id, const std::wstring& name) : InnrNode(type, id, name) {}

RootNode::RootNode(const RootNode& other) = default;

RootNode& RootNode::operator=(const RootNode& other) = default;

RootNode::~RootNode() = default;

const std::wstring& RootNode::getData(int index)
{
    // An index outside the titles is the caller's error: it gets an empty text.
    return getTitle(index);
}

int RootNode::setTitle(const std::wstring& text, int index)
{
    const int count = getTitleCount();
    if (index < 0 || index > count)
        return -1;
    if (index == count)
        titles_.push_back(text);
    else
        titles_[static_cast<std::size_t>(index)] = text;
    return 0;
}

const std::wstring& RootNode::getTitle(int index)
{
    if (index < 0 || index >= getTitleCount())
        return emptyTitle();
    return titles_[static_cast<std::size_t>(index)];
}

int RootNode::getTitleCount()
{
    return static_cast<int>(titles_.size());
}

void RootNode::setLastSelectedId(const std::wstring& id)
{
    lastSelectedId_ = id;
}

const std::wstring& RootNode::getLastSelectedId()
{
    return lastSelectedId_;
}
