#pragma once

#include "widgets/views/IBaseChunk.h"

#include <QList>
#include <QString>

// A node of every preset tree: the catalogue with its categories, media types and
// encoder presets, the custom and recent roots, the value-list entries and the
// selected preset. A node owns its children.
class QFEBaseChunk : public IBaseChunk
{
public:
    explicit QFEBaseChunk(bool withMutex = false);
    // Copies name, sort id, icon, show flag, parent and platform. The copy starts with
    // no children of its own: a node owns its children, so two nodes holding the same
    // ones would delete them twice.
    QFEBaseChunk(const QFEBaseChunk& other);
    // Assigns the same fields; the node keeps the children it owns.
    QFEBaseChunk& operator=(const QFEBaseChunk& other);
    ~QFEBaseChunk() override;

    QString Name() const { return m_name; }
    void setName(const QString& name, bool = false) { m_name = name; }
    QString Icon() const { return m_icon; }
    void setIcon(const QString& icon) { m_icon = icon; }
    int sortId() const { return m_sortId; }
    void setSortId(int id) { m_sortId = id; }
    QFEBaseChunk* parentNode() const { return m_parent; }
    void setParentNode(QFEBaseChunk* parent) { m_parent = parent; }
    bool getShow() const { return m_show; }
    void setShow(bool show) { m_show = show; }

    // The systems the node applies to: empty, "All" or "Mac" count as this one.
    QString getSupportPlatform() const { return m_platform; }
    bool isSupportPlatform() const;
    // An empty platform keeps the current one; the recursion goes on regardless.
    void setSupportPlatform(const QString& platform, bool recursive);

    // The list itself, in insertion order; never holds a null pointer.
    const QList<QFEBaseChunk*>& childNodes() const { return m_children; }

    virtual bool AddChild(QFEBaseChunk* child, bool assignSortId);
    virtual QFEBaseChunk* GetChildByIndex(int index) const;
    virtual int GetChildCount() const;
    virtual void ClearChilds(bool deleteAll);
    // Always deletes the removed child.
    virtual bool RemoveChildAt(int index);

    bool isValid(int index) const;
    // One more than the largest non-negative sort id among the children; 1 without any.
    int createChildSortId() const;
    bool RemoveChild(QFEBaseChunk* child, bool deleteIt);
    // Removes the first supported child of that name (blanks around it ignored).
    bool RemoveChild(const QString& name);

    // Lookups by name see supported children only.
    QFEBaseChunk* getChildByName(const QString& name) const;
    bool isExisitChildName(const QString& name) const;
    QString getUniqueChildName(const QString& name) const;

    QString showName() const { return getTranslateText(Name()); }
    // The display text of a preset name: fixed names translated whole, otherwise the
    // first quality word found translated inside the name.
    static QString getTranslateText(const QString& text);

private:
    QString m_name;
    QString m_icon;
    int m_sortId = 0;
    QFEBaseChunk* m_parent = nullptr;
    bool m_show = true;
    QList<QFEBaseChunk*> m_children;
    QString m_platform;
};
