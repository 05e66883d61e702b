/*
 * Declares the tree row type: a public virtual interface over IBaseChunk for name, state, parent
 * and the two child lists, plus private counting helpers. contribution() works out what a node
 * adds to its ancestors, applyToChain spreads it, and attachCounts combines both when a child is
 * attached.
 */
#pragma once

#include "widgets/views/IBaseChunk.h"

#include <string>
#include <vector>

// A tree-shaped row. Every node keeps checked, file and deleted-file counters for its whole
// subtree. Nodes never own each other: whoever builds a tree deletes its nodes.
class QTreeNode : public IBaseChunk
{
public:
    // setNodeState ignores any value outside these three.
    enum tagNodeState { NodeNormal = 0, NodeBusy = 1, NodeDone = 2 };

    // The parent is stored as given, without pushing counts to it.
    QTreeNode(std::string itemName, int columnCount, QTreeNode* parent, bool withMutex = false);
    ~QTreeNode() override;

    void SetCheck(int state) override;
    void setEnable(bool enable) override;
    bool getEnable() override;
    void setIsDeleted(bool deleted) override;
    bool isDeleted() override;

    virtual void setNodeState(tagNodeState state);
    virtual tagNodeState getNodeState();
    virtual void setItemName(std::string name);
    virtual std::string getItemName();
    virtual void setParent(QTreeNode* parent);
    virtual QTreeNode* getParent();
    virtual void setExpanded(bool expanded);
    virtual bool getExpanded();
    virtual void setIsFile(bool isFile);
    virtual bool isFile();
    virtual int getChildrenCount();
    virtual QTreeNode* getChildren(unsigned int index);
    virtual QTreeNode* getChildren(unsigned int row, unsigned int column);
    virtual void addChildren(QTreeNode* child);
    virtual void addChildrenSort(QTreeNode* child, bool ascending);
    virtual void insertChildren(QTreeNode* child, int index);
    // The bool argument is not read.
    virtual bool removeChildNote(QTreeNode* child, bool unused);
    virtual void removeAllchildren();
    virtual void getChildRowColumn(QTreeNode* child, int& row, int& column);
    virtual int indexOf(QTreeNode* child);
    virtual void setCheckAllItem(bool check);
    virtual int getCheckStateForChild();
    virtual int getValidChildrenCount();
    virtual int indexOfValid(QTreeNode* child);
    virtual QTreeNode* getValidChildren(unsigned int index);
    virtual QTreeNode* getValidChildren(unsigned int row, unsigned int column);
    virtual void setCheckAllValidItem(bool check);
    virtual int getValidCheckStateForChild();
    virtual void setDataNode(QTreeNode* node);
    virtual QTreeNode* getDataNode();

    static void useCorrectVersion(bool correct);
    std::vector<QTreeNode*>& getChildrenList();
    int getCheckCount() const;
    int getFileCount() const;
    int getDeleteFileCount() const;
    void addCheckCount(int n);
    void addFileCount(int n);
    void addDeleteCount(int n);
    void setIsValid(bool valid);
    bool getIsValid() const;
    void addValidItem(QTreeNode* child);
    void removeAllValidItem();
    bool checkupValid(int index, std::vector<IBaseChunk*>* list) const;

private:
    // The counts one node adds to every ancestor; a file adds 1 to files.
    struct Contribution
    {
        int check;
        int files;
        int deleted;
    };
    Contribution contribution();
    // Adds (sign 1) or takes off (sign -1) a contribution on this node and every ancestor.
    void applyToChain(const Contribution& c, int sign);
    void attachCounts(QTreeNode* child);
    static int checkStateOf(const std::vector<QTreeNode*>& list);

    // One flag for all nodes, set through useCorrectVersion.
    static bool m_bNewCorrect;

    // Used by the row and column overloads to turn a row and column into a flat index.
    int m_nColumnCount;
    std::string m_strItemName;
    QTreeNode* m_pParent;
    QTreeNode* m_pDataNode = nullptr;
    tagNodeState m_nNodeState = NodeNormal;
    std::vector<QTreeNode*> m_vecChildren;
    // May differ from the all-children list in order and in membership.
    std::vector<QTreeNode*> m_vecValidChildren;
    bool m_bIsValid = true;
    // Includes this node's own checked count as well as its subtree's.
    int m_nCheckCount = 0;
    int m_nFileCount = 0;
    int m_nDeleteFileCount = 0;
    bool m_bNodeEnable = true;
};
