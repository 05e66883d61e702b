/*
 * Implements the preset-tree node: field copies that leave children behind, the owned child list,
 * platform-filtered name lookups, sort-id and unique-name generation, and display-text
 * translation. AddChild makes the node the child's parent and can give the child the next free
 * sort id. From then on the child lives and dies with its parent: the destructor and RemoveChildAt
 * delete it, and ClearChilds and RemoveChild(pointer) delete it when asked. Lookups and removal by
 * name skip children whose platform is not this system's, so such a child cannot be found or
 * removed by name.
 */
#include "formats/records/QFEBaseChunk.h"

#include <QCoreApplication>

#include <algorithm>

QFEBaseChunk::QFEBaseChunk(bool withMutex) : IBaseChunk(withMutex) {}

// The base is built with false for its mutex flag, whatever the source was built with.
QFEBaseChunk::QFEBaseChunk(const QFEBaseChunk& other)
    : IBaseChunk(false),
      m_name(other.m_name),
      m_icon(other.m_icon),
      m_sortId(other.m_sortId),
      m_parent(other.m_parent),
      m_show(other.m_show),
      m_platform(other.m_platform)
{
}

// Only this class's fields are assigned; the IBaseChunk part of the node is left as it was.
QFEBaseChunk& QFEBaseChunk::operator=(const QFEBaseChunk& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_sortId = other.m_sortId;
    m_icon = other.m_icon;
    m_show = other.m_show;
    m_parent = other.m_parent;
    m_platform = other.m_platform;
    return *this;
}

QFEBaseChunk::~QFEBaseChunk()
{
    // Each child's own destructor deletes its children in turn, so the whole subtree is freed.
    qDeleteAll(m_children);
    m_children.clear();
}

bool QFEBaseChunk::isSupportPlatform() const
{
    return m_platform.isEmpty() || m_platform == QLatin1String("All") || m_platform == QLatin1String("Mac");
}

void QFEBaseChunk::setSupportPlatform(const QString& platform, bool recursive)
{
    // With recursive set, an empty platform reaches every child too, and each child keeps its own
    // platform for the same reason.
    if (!platform.isEmpty())
        m_platform = platform;
    if (!recursive)
        return;
    for (int i = 0; i < GetChildCount(); ++i)
        GetChildByIndex(i)->setSupportPlatform(platform, true);
}

bool QFEBaseChunk::AddChild(QFEBaseChunk* child, bool assignSortId)
{
    if (!child)
        return false;
    // The child is not taken out of any earlier parent's list, so it must be detached there first
    // or two nodes would own it.
    child->setParentNode(this);
    if (assignSortId)
        child->setSortId(createChildSortId());
    m_children.append(child);
    return true;
}

QFEBaseChunk* QFEBaseChunk::GetChildByIndex(int index) const
{
    return isValid(index) ? m_children.at(index) : nullptr;
}

int QFEBaseChunk::GetChildCount() const
{
    return m_children.size();
}

void QFEBaseChunk::ClearChilds(bool deleteAll)
{
    if (m_children.isEmpty())
        return;
    if (deleteAll)
        qDeleteAll(m_children);
    m_children.clear();
}

bool QFEBaseChunk::RemoveChildAt(int index)
{
    if (!isValid(index))
        return false;
    delete m_children.takeAt(index);
    return true;
}

bool QFEBaseChunk::isValid(int index) const
{
    return index >= 0 && index < m_children.size();
}

int QFEBaseChunk::createChildSortId() const
{
    if (m_children.isEmpty())
        return 1;
    // Starting from 0 means negative sort ids are ignored: children with ids 3, 7 and 2 give 8,
    // and a single child with -5 gives 1.
    int largest = 0;
    for (int i = 0; i < GetChildCount(); ++i)
        largest = std::max(largest, GetChildByIndex(i)->sortId());
    return largest + 1;
}

bool QFEBaseChunk::RemoveChild(QFEBaseChunk* child, bool deleteIt)
{
    if (!child || m_children.isEmpty())
        return false;
    const int index = m_children.indexOf(child);
    if (index < 0)
        return false;
    m_children.removeAt(index);
    // With deleteIt false the child is only unlinked, and the caller owns it again.
    if (deleteIt)
        delete child;
    return true;
}

bool QFEBaseChunk::RemoveChild(const QString& name)
{
    // Only the searched name is trimmed; each child's name is compared exactly as stored.
    const QString wanted = name.trimmed();
    for (int i = 0; i < GetChildCount(); ++i) {
        const QFEBaseChunk* child = GetChildByIndex(i);
        if (child->isSupportPlatform() && child->Name() == wanted)
            return RemoveChildAt(i);
    }
    return false;
}

QFEBaseChunk* QFEBaseChunk::getChildByName(const QString& name) const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        QFEBaseChunk* child = GetChildByIndex(i);
        if (child->isSupportPlatform() && child->Name() == name)
            return child;
    }
    return nullptr;
}

bool QFEBaseChunk::isExisitChildName(const QString& name) const
{
    return getChildByName(name) != nullptr;
}

QString QFEBaseChunk::getUniqueChildName(const QString& name) const
{
    QString candidate = name.isEmpty() ? QStringLiteral("Custom Item") : name;
    // Each retry is built from the given name plus a counter: with "Clip" and "Clip_1" already
    // present, "Clip" becomes "Clip_2".
    for (int n = 1; isExisitChildName(candidate); ++n)
        candidate = QStringLiteral("%1_%2").arg(name).arg(n);
    return candidate;
}

QString QFEBaseChunk::getTranslateText(const QString& text)
{
    if (text.isEmpty())
        return text;
    static const char* const kWholeNames[] = {"Custom", "Recent",    "Video", "Audio",          "Device",
                                              "Edit",   "Web Video", "Image", "Same as source"};
    // Whole names are checked first, so a text that is exactly "Custom" is translated as one unit
    // before any word replacement is tried.
    for (const char* whole : kWholeNames)
        if (text == QLatin1String(whole))
            return QCoreApplication::translate("QFEBaseChunk", whole);

    static const char* const kWords[] = {"Custom", "High Quality", "Medium Quality", "Low Quality"};
    // Only the first word found, in list order, is replaced: "Custom High Quality" matches
    // "Custom" and returns with "High Quality" still untranslated.
    for (const char* word : kWords) {
        if (!text.contains(QLatin1String(word)))
            continue;
        QString shown = text;
        return shown.replace(QLatin1String(word), QCoreApplication::translate("QFEBaseChunk", word));
    }
    return text;
}
