#pragma once

#include "platform/files/BoundedFileReader.h"
#include "foundation/xml/QNodeValue.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>
#include <string>

class TiXmlElement;

// The in-memory XML document model: a tree of named nodes with typed values in
// which attributes and texts are children like elements. A childless named node
// with a typed value is written as an attribute, a nameless node as text, every
// other node as an element.
class QXMLElement
{
public:
    static QXMLElement* CreateElementByName(const QString& name);
    static QXMLElement* CreateElementByAttribute(QString name, QNodeValue value);
    // Null when the file is missing, not a regular file, larger than `limit` or not XML.
    static QXMLElement* CreateElementByFile(const QString& path, qint64 limit = BoundedFileReader::kDefaultLimit);
    // Starts reading the file on a worker thread: the next CreateElementByFile of the same path
    // takes the tree read there (waiting for it), or reads the file again when it changed since.
    static void PrefetchFile(const QString& path);
    // Reads the file as CreateElementByFile does, but hands its root over first, with its
    // attributes and without its elements, then each element directly inside it as soon as that
    // is read. The callee owns what it is handed; returning false stops the reading. True when
    // the whole file was read; false when it was stopped or is one CreateElementByFile refuses
    // (that may be found after elements were handed over).
    static bool ReadFileByChild(const QString& path, qint64 limit, const std::function<bool(QXMLElement*)>& onRoot,
                                const std::function<bool(QXMLElement*)>& onChild);
    static QXMLElement* CreateElementByBuffer(const QString& text);
    static void ReleaseElement(QXMLElement* element);

    explicit QXMLElement(const QString& name = QString(), const QNodeValue& value = QNodeValue());
    // Deep copy; a null source gives an unnamed node without value.
    explicit QXMLElement(const QXMLElement* other);
    explicit QXMLElement(TiXmlElement* element);
    // Virtual: subclasses override the hooks below and trees are deleted through the base.
    virtual ~QXMLElement();

    QXMLElement(const QXMLElement&) = delete;
    QXMLElement& operator=(const QXMLElement&) = delete;

    bool InitXmlElements(TiXmlElement* element);
    bool InitXmlElement(QString name, QNodeValue value);

    QString GetName() const;
    QNodeValue GetValue() const;
    bool IsElement() const;
    bool IsAttribute() const;
    int GetChildCount() const;
    bool SetName(QString name);
    bool SetValue(QNodeValue value);

    QXMLElement* GetChildAt(int index) const;
    QXMLElement* GetChild(QString name) const;
    QList<QXMLElement*> GetChildren(QString name) const;
    int GetChildArraySize(QString name) const;
    QXMLElement* GetChildArrayIndexOf(QString name, int n) const;
    QNodeValue GetChildValue(QString name) const;

    bool AddChild(QXMLElement* child, bool copy);
    QXMLElement* AddChild(QString name, QNodeValue value);
    bool RemoveChild(QXMLElement* child, bool del);
    bool RemoveChild(QString name, bool onlyFirst);
    virtual bool RemoveChildAt(int index);
    bool Clear();

    virtual bool isXmlNameRule(QString name);
    virtual bool FindAttribute(QString name);

    // Replaces the file as a whole: the document goes to a temporary file in the
    // same folder that is renamed into place only when completely written.
    bool ExportXmlFile(const QString& path);
    // For long flat documents laid out as ExportXmlFile lays them out, written without a tree:
    // one attribute as it is written (a blank, the name, '=', the quoted, escaped value) ...
    static void AppendAttribute(std::string& out, const char* name, const QString& value);
    // ... and the file of a document whose root element, from its '<' to its end, is `root`.
    static bool ExportRootText(const QString& path, const std::string& root);
    bool ExportXmlBuffer(QString& out);

    void CopyNodeAttributes(QXMLElement* source, TiXmlElement* target);
    void CopyNodeChilds(QXMLElement* source, TiXmlElement* target);

private:
    QString m_strName;
    QNodeValue m_value;
    QVector<QXMLElement*> m_children;
};
