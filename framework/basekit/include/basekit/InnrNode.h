#pragma once

#include <basekit/BasekitExport.h>
#include <basekit/fwBaseNode.h>

#include <vector>

// A node that owns child nodes.
class BASEKIT_EXPORT InnrNode : public fwBaseNode {
public:
    InnrNode();
    InnrNode(std::uint64_t id, const std::wstring& name);
    // A copy starts without children: children have one owner.
    InnrNode(const InnrNode& other);
    // Copies the node's own fields; the children of each side stay where they are.
    InnrNode& operator=(const InnrNode& other);
    ~InnrNode() override;

    virtual bool open();
    virtual bool close();
    virtual bool isOpened();
    // Sets the node's parent id to this node's id and takes ownership of it.
    virtual void add(fwBaseNode* node);
    // Takes the first child with the id out without destroying it (the caller
    // owns it again); -1 when no child has the id.
    virtual int remove(std::uint64_t id);
    virtual std::vector<fwBaseNode*>& getChildren();
    // Destroys every child.
    virtual void clear();
    virtual fwBaseNode* getFirstLeaf();
    // index becomes the child's position, or the number of children.
    virtual fwBaseNode* getLeaf(std::uint64_t id, std::uint64_t& index);
    virtual fwBaseNode* getLeaf(std::uint64_t id);
    virtual fwBaseNode* getPreviousLeaf(std::uint64_t id, bool wrap);
    virtual fwBaseNode* getNextLeaf(std::uint64_t id, bool wrap);

protected:
    explicit InnrNode(NodeType type);
    InnrNode(NodeType type, std::uint64_t id, const std::wstring& name);

private:
    std::vector<fwBaseNode*> children_;
    bool opened_ = false;
};
