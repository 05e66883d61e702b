/*
 * Implements tree rows whose counts of checked items, files and deleted files are summed up the
 * parent chain. Each node holds a parent pointer and two child lists, all children and valid
 * children. Each attach method hands its child to attachCounts. setParent takes a node's
 * contribution off its old ancestors and adds it to the new ones. A static flag set through
 * useCorrectVersion switches how SetCheck and attachCounts update the checked count. The hover,
 * expanded and file flags are stored as named booleans through IBaseChunk.
 */
#include "widgets/views/QTreeNode.h"

#include <algorithm>

namespace {
// Key names for the boolean values stored through IBaseChunk.
const char kHoverKey[] = "b_tree_node_hover";
const char kExpandedKey[] = "Item_expanded_key";
const char kIsFileKey[] = "Item_is_file_key";

// Returns null instead of reading out of range.
QTreeNode* childAt(const std::vector<QTreeNode*>& list, unsigned int index)
{
    const int i = static_cast<int>(index);
    if (i < 0 || i >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(i)];
}

// Position of the first match, or -1 when the node is absent.
int positionOf(const std::vector<QTreeNode*>& list, QTreeNode* node)
{
    auto it = std::find(list.begin(), list.end(), node);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Removes only the first occurrence; found, when given, reports whether one existed.
void eraseFirst(std::vector<QTreeNode*>& list, QTreeNode* node, bool* found = nullptr)
{
    auto it = std::find(list.begin(), list.end(), node);
    if (found)
        *found = it != list.end();
    if (it != list.end())
        list.erase(it);
}

// Keeps a list that is already ordered by sort value in the same direction ordered.
void insertSorted(std::vector<QTreeNode*>& list, QTreeNode* child, bool ascending)
{
    // partition_point needs the list to be ordered already. Ascending inserts after every equal
    // value, so 2 added to 1,2,2,3 goes after both 2s. Descending inserts after the strictly
    // greater values, so a new equal value comes before the old ones.
    const double value = child->getSortValue();
    std::vector<QTreeNode*>::iterator at;
    if (ascending) {
        at = std::partition_point(list.begin(), list.end(),
                                  [value](QTreeNode* n) { return n->getSortValue() <= value; });
    } else {
        at = std::partition_point(list.begin(), list.end(),
                                  [value](QTreeNode* n) { return n->getSortValue() > value; });
    }
    list.insert(at, child);
}
}

// Shared by every node; false selects the older counting rules in SetCheck and attachCounts.
bool QTreeNode::m_bNewCorrect = false;

// The parent is stored directly rather than through setParent, so construction pushes no counts up
// the chain.
QTreeNode::QTreeNode(std::string itemName, int columnCount, QTreeNode* parent, bool withMutex)
    : IBaseChunk(withMutex)
    , m_nColumnCount(columnCount)
    , m_strItemName(std::move(itemName))
    , m_pParent(parent)
{
    setBoolValue(kHoverKey, false);
    setIsFile(false);
}

QTreeNode::~QTreeNode() = default;

void QTreeNode::useCorrectVersion(bool correct) { m_bNewCorrect = correct; }

// A file counts as one file, plus one deleted file when it is deleted; a folder passes on its
// subtree totals. Both pass on their own checked count.
QTreeNode::Contribution QTreeNode::contribution()
{
    if (isFile())
        return {m_nCheckCount, 1, isDeleted() ? 1 : 0};
    return {m_nCheckCount, m_nFileCount, m_nDeleteFileCount};
}

// Starts at this node, so the node's own counters change as well as each ancestor's.
void QTreeNode::applyToChain(const Contribution& c, int sign)
{
    for (QTreeNode* node = this; node; node = node->getParent()) {
        node->m_nCheckCount += sign * c.check;
        node->m_nFileCount += sign * c.files;
        node->m_nDeleteFileCount += sign * c.deleted;
    }
}

// Only entering or leaving state 2 changes counts: 0 to 2 adds 1, 2 to 1 takes 1 off, and 0 to 1
// changes nothing.
void QTreeNode::SetCheck(int state)
{
    const int old = GetCheck();
    if (state == old)
        return;
    IBaseChunk::SetCheck(state);
    const int delta = state == 2 ? 1 : (old == 2 ? -1 : 0);
    if (delta == 0)
        return;
    // With the flag set, a file counts itself, and a node of any kind sends the change to its
    // parent chain. Without it, only a file that has a parent counts.
    if (m_bNewCorrect) {
        if (isFile())
            m_nCheckCount += delta;
        if (QTreeNode* parent = getParent())
            parent->addCheckCount(delta);
    } else if (isFile()) {
        if (QTreeNode* parent = getParent()) {
            m_nCheckCount += delta;
            parent->addCheckCount(delta);
        }
    }
}

void QTreeNode::setEnable(bool enable) { m_bNodeEnable = enable; }
bool QTreeNode::getEnable() { return m_bNodeEnable; }
void QTreeNode::setIsDeleted(bool deleted) { IBaseChunk::setIsDeleted(deleted); }
bool QTreeNode::isDeleted() { return IBaseChunk::isDeleted(); }

// Values other than the three listed leave the state unchanged.
void QTreeNode::setNodeState(tagNodeState state)
{
    if (state == NodeNormal || state == NodeBusy || state == NodeDone)
        m_nNodeState = state;
}

QTreeNode::tagNodeState QTreeNode::getNodeState() { return m_nNodeState; }
void QTreeNode::setItemName(std::string name) { m_strItemName = std::move(name); }
std::string QTreeNode::getItemName() { return m_strItemName; }

// Moves the node's whole contribution between ancestor chains. The child lists are not touched;
// the add and remove methods do that.
void QTreeNode::setParent(QTreeNode* parent)
{
    if (m_pParent)
        m_pParent->applyToChain(contribution(), -1);
    m_pParent = parent;
    if (parent)
        parent->applyToChain(contribution(), 1);
}

QTreeNode* QTreeNode::getParent() { return m_pParent; }
void QTreeNode::setExpanded(bool expanded) { setBoolValue(kExpandedKey, expanded); }
bool QTreeNode::getExpanded() { return getBoolValue(kExpandedKey); }
void QTreeNode::setIsFile(bool isFile) { setBoolValue(kIsFileKey, isFile); }
bool QTreeNode::isFile() { return getBoolValue(kIsFileKey); }
int QTreeNode::getChildrenCount() { return static_cast<int>(m_vecChildren.size()); }
QTreeNode* QTreeNode::getChildren(unsigned int index) { return childAt(m_vecChildren, index); }

// Children are laid out by rows: with 3 columns, row 2 and column 1 is index 7.
QTreeNode* QTreeNode::getChildren(unsigned int row, unsigned int column)
{
    return getChildren(row * static_cast<unsigned int>(m_nColumnCount) + column);
}

// The count bookkeeping shared by every way of attaching a child.
void QTreeNode::attachCounts(QTreeNode* child)
{
    if (!m_bNewCorrect)
        addCheckCount(child->getCheckCount());
    // A child built with this node as its parent already has the pointer but no counts. It gets
    // its file and deleted counts added here without its checked count.
    if (child->getParent() != this) {
        child->setParent(this);
    } else {
        Contribution c = child->contribution();
        c.check = 0;
        applyToChain(c, 1);
    }
}

void QTreeNode::addChildren(QTreeNode* child)
{
    if (!child)
        return;
    m_vecChildren.push_back(child);
    // Only this method checks validity; addChildrenSort and insertChildren put the child in both
    // lists.
    if (child->getIsValid())
        m_vecValidChildren.push_back(child);
    attachCounts(child);
}

void QTreeNode::addChildrenSort(QTreeNode* child, bool ascending)
{
    if (!child)
        return;
    // Both lists must already be ordered by sort value in the same direction.
    insertSorted(m_vecChildren, child, ascending);
    insertSorted(m_vecValidChildren, child, ascending);
    attachCounts(child);
}

void QTreeNode::insertChildren(QTreeNode* child, int index)
{
    if (!child)
        return;
    // An out-of-range index, negative or past the end, appends. The same index is used for the
    // valid list, so the child's position there may differ.
    if (index >= 0 && index < static_cast<int>(m_vecChildren.size()))
        m_vecChildren.insert(m_vecChildren.begin() + index, child);
    else
        m_vecChildren.push_back(child);
    if (index >= 0 && index < static_cast<int>(m_vecValidChildren.size()))
        m_vecValidChildren.insert(m_vecValidChildren.begin() + index, child);
    else
        m_vecValidChildren.push_back(child);
    attachCounts(child);
}

// Counts are taken off only when the child was in the all-children list; the second argument is
// ignored.
bool QTreeNode::removeChildNote(QTreeNode* child, bool)
{
    if (!child)
        return false;
    bool found = false;
    eraseFirst(m_vecChildren, child, &found);
    if (found)
        child->setParent(nullptr);
    eraseFirst(m_vecValidChildren, child);
    return found;
}

// The nodes are not deleted. Each child's counts are taken off and its parent pointer cleared
// directly, so nothing is added back to a new parent.
void QTreeNode::removeAllchildren()
{
    for (QTreeNode* child : m_vecChildren) {
        applyToChain(child->contribution(), -1);
        child->m_pParent = nullptr;
    }
    m_vecChildren.clear();
    m_vecValidChildren.clear();
}

// Does nothing; row and column are left as the caller passed them.
void QTreeNode::getChildRowColumn(QTreeNode*, int&, int&) {}
int QTreeNode::indexOf(QTreeNode* child) { return positionOf(m_vecChildren, child); }

// Children are set before their parent, so each subtree's counts are updated from the leaves up.
void QTreeNode::setCheckAllItem(bool check)
{
    for (QTreeNode* child : m_vecChildren) {
        child->setCheckAllItem(check);
        child->SetCheck(check ? 2 : 0);
    }
}

// 1 means mixed: it is returned at the first partly checked child, or when some but not all are
// checked. States 2, 0, 2 give 1. An empty list gives 2.
int QTreeNode::checkStateOf(const std::vector<QTreeNode*>& list)
{
    size_t checked = 0;
    for (QTreeNode* child : list) {
        const int state = child->GetCheck();
        if (state == 1)
            return 1;
        if (state == 2)
            ++checked;
    }
    if (checked == list.size())
        return 2;
    return checked == 0 ? 0 : 1;
}

int QTreeNode::getCheckStateForChild() { return checkStateOf(m_vecChildren); }
int QTreeNode::getValidChildrenCount() { return static_cast<int>(m_vecValidChildren.size()); }
int QTreeNode::indexOfValid(QTreeNode* child) { return positionOf(m_vecValidChildren, child); }
QTreeNode* QTreeNode::getValidChildren(unsigned int index) { return childAt(m_vecValidChildren, index); }

QTreeNode* QTreeNode::getValidChildren(unsigned int row, unsigned int column)
{
    return getValidChildren(row * static_cast<unsigned int>(m_nColumnCount) + column);
}

void QTreeNode::setCheckAllValidItem(bool check)
{
    for (QTreeNode* child : m_vecValidChildren) {
        child->setCheckAllValidItem(check);
        child->SetCheck(check ? 2 : 0);
    }
}

int QTreeNode::getValidCheckStateForChild() { return checkStateOf(m_vecValidChildren); }
void QTreeNode::setDataNode(QTreeNode* node) { m_pDataNode = node; }
QTreeNode* QTreeNode::getDataNode() { return m_pDataNode; }
std::vector<QTreeNode*>& QTreeNode::getChildrenList() { return m_vecChildren; }
int QTreeNode::getCheckCount() const { return m_nCheckCount; }
int QTreeNode::getFileCount() const { return m_nFileCount; }
int QTreeNode::getDeleteFileCount() const { return m_nDeleteFileCount; }

// Adds n to this node and every ancestor; the next two methods do the same for their counters.
void QTreeNode::addCheckCount(int n)
{
    for (QTreeNode* node = this; node; node = node->getParent())
        node->m_nCheckCount += n;
}

void QTreeNode::addFileCount(int n)
{
    for (QTreeNode* node = this; node; node = node->getParent())
        node->m_nFileCount += n;
}

void QTreeNode::addDeleteCount(int n)
{
    for (QTreeNode* node = this; node; node = node->getParent())
        node->m_nDeleteFileCount += n;
}

void QTreeNode::setIsValid(bool valid) { m_bIsValid = valid; }
bool QTreeNode::getIsValid() const { return m_bIsValid; }
// No counts change and duplicates are not checked.
void QTreeNode::addValidItem(QTreeNode* child) { m_vecValidChildren.push_back(child); }
void QTreeNode::removeAllValidItem() { m_vecValidChildren.clear(); }

// Only a bounds check of index against the given list; this node's own lists are not used.
bool QTreeNode::checkupValid(int index, std::vector<IBaseChunk*>* list) const
{
    return list && index >= 0 && index < static_cast<int>(list->size());
}
