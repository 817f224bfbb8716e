#pragma once

#include <basekit/BasekitExport.h>
#include <basekit/InnrNode.h>

#include <string>
#include <vector>

// The root of a tree: children plus the titles of its page columns and the
// id of the entry last selected.
class BASEKIT_EXPORT RootNode : public InnrNode {
public:
    RootNode();
    RootNode(std::uint64_t id, const std::wstring& name);
    RootNode(const RootNode& other);
    RootNode& operator=(const RootNode& other);
    ~RootNode() override;

    // The title at index (0 to the number of titles - 1).
    const std::wstring& getData(int index) override;

    // Replaces the title at index, or appends at index == count; -1 for any
    // other index.
    virtual int setTitle(const std::wstring& text, int index);
    // The title, or an empty text for an index outside the titles.
    virtual const std::wstring& getTitle(int index);
    virtual int getTitleCount();
    virtual void setLastSelectedId(const std::wstring& id);
    virtual const std::wstring& getLastSelectedId();

protected:
    explicit RootNode(NodeType type);
    RootNode(NodeType type, std::uint64_t id, const std::wstring& name);

private:
    std::vector<std::wstring> titles_;
    std::wstring lastSelectedId_;
};
