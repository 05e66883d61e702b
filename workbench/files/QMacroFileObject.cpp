/*
 * Implements a tree of setting-file objects that write and read one XML file together. writeTo
 * builds the declaration and a root element named by this object's sign; saveXml then walks the
 * children depth first, and each child writes into an element named by its own sign. readFrom
 * parses the file, checks that the root carries the same sign, and readXml hands each element to
 * the first child with that sign. Progress is kept per object and rolled up as the mean of the
 * children's. Children and the UI object are only referenced, while the delegate is deleted with
 * this object.
 */
#include "workbench/files/QMacroFileObject.h"

#include "foundation/log/MMLog.h"
#include "foundation/xml/XmlNestingDepth.h"
#include "workbench/files/QUIFileDelegate.h"
#include "workbench/files/SaveXml.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

// The sign "root" stays until a concrete file calls setFileSign, as QMediaSettingFile does in its
// constructor.
QMacroFileObject::QMacroFileObject() : m_sign(QStringLiteral("root"))
{
    setUiDelegate(new QUIFileDelegate());
}

QMacroFileObject::~QMacroFileObject()
{
    // Deletes whatever delegate is held now, including one passed to setUiDelegate; the children
    // are not deleted.
    delete m_delegate;
    clearList();
}

QString QMacroFileObject::fileSign()
{
    return m_sign;
}

void QMacroFileObject::setFileSign(QString sign)
{
    m_sign = sign;
}

bool QMacroFileObject::writeTo(QString& path)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(fileSign());
    root.setAttribute(QStringLiteral("AppVersion"), m_sdkVersion);
    if (!saveXml(doc, root))
        return false;
    // The root joins the document only after saveXml succeeds, and on failure SaveXml is never
    // called.
    doc.appendChild(root);
    return SaveXml(path, doc);
}

bool QMacroFileObject::saveXml(QDomDocument& doc, QDomElement& element)
{
    for (QMacroFileObject* child : qAsConst(m_children)) {
        QDomElement childElement = doc.createElement(child->fileSign());
        // The first failing child stops the walk. Elements for earlier children stay appended, but
        // the caller then returns false as well.
        if (!child->saveXml(doc, childElement))
            return false;
        element.appendChild(childElement);
    }
    return true;
}

bool QMacroFileObject::readFrom(QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    QDomDocument doc;
    if (!isValidFile(path, doc))
        return false;
    QDomElement root = doc.documentElement();
    // A file with a different root sign is refused before any child reads it.
    if (root.tagName() != fileSign())
        return false;
    return readXml(root);
}

bool QMacroFileObject::readXml(QDomElement& element)
{
    if (element.isNull())
        return false;
    // Tag names come from the file: they are arguments, never the format.
    MMLog("[UI] --readXml---tagName->:%s", element.tagName().toUtf8().constData());
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomElement child = node.toElement();
        MMLog("[UI] --child---tagName->:%s", child.tagName().toUtf8().constData());
        if (child.isNull())
            continue;
        // Elements that no child claims are skipped, and two elements with the same sign both go
        // to the first child holding it.
        if (QMacroFileObject* object = findFile(child.tagName()))
            if (!object->readXml(child))
                return false;
    }
    // Reached only when every claimed element was read, so a partial read leaves the progress as
    // it was.
    setProgress(100);
    return true;
}

void QMacroFileObject::setUiObject(void* object)
{
    m_uiObject = object;
    if (m_delegate)
        m_delegate->setUiObject(object);
}

void* QMacroFileObject::getUiObject()
{
    return m_uiObject;
}

void QMacroFileObject::setUiDelegate(QUIFileDelegate* delegate)
{
    m_delegate = delegate;
}

QUIFileDelegate* QMacroFileObject::getUiDelegate()
{
    return m_delegate;
}

void QMacroFileObject::resetProgress()
{
    m_progress = 0;
    for (QMacroFileObject* child : qAsConst(m_children))
        if (child)
            child->resetProgress();
}

void QMacroFileObject::setProgress(int progress)
{
    m_progress = progress;
}

int QMacroFileObject::getProgress()
{
    if (m_children.isEmpty())
        return m_progress;
    qint64 sum = 0;
    for (QMacroFileObject* child : qAsConst(m_children))
        sum += child->getProgress();
    // This equals the integer mean: children at 100, 0 and 0 give 100*100/300 = 33. A child with
    // children of its own reports their mean in turn.
    return int(sum * 100 / (qint64(m_children.size()) * 100));
}

void QMacroFileObject::printProgress()
{
    for (QMacroFileObject* child : qAsConst(m_children))
        qDebug() << "printProgress" << child->getProgress() << static_cast<void*>(child) << child->fileSign();
}

void QMacroFileObject::setSDKVersion(int version)
{
    m_sdkVersion = version;
}

int QMacroFileObject::getFileSDKVersion(QString& path)
{
    if (!QFileInfo::exists(path))
        return -1;
    QDomDocument doc;
    if (!isValidFile(path, doc))
        return -1;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != fileSign())
        return -1;
    // A missing attribute reads as version 0, and so does text such as "abc" that is not a base-10
    // integer; "12" gives 12.
    if (!root.hasAttribute(QStringLiteral("AppVersion")))
        return 0;
    bool ok = false;
    const int version = root.attribute(QStringLiteral("AppVersion")).toInt(&ok, 10);
    return ok ? version : 0;
}

void QMacroFileObject::setDataControllerFile(QTLMediaDataCtrlFile* file)
{
    m_dataController = file;
}

QTLMediaDataCtrlFile* QMacroFileObject::getDataControllerFile()
{
    return m_dataController;
}

void QMacroFileObject::createTextNode(QDomDocument& doc, QDomElement& parent, QString name, QString text)
{
    QDomElement element = doc.createElement(name);
    element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
}

void QMacroFileObject::releaseList()
{
    for (QMacroFileObject* child : qAsConst(m_children))
        delete child;
    m_children.clear();
}

void QMacroFileObject::clearList()
{
    m_children.clear();
}

bool QMacroFileObject::isValidFile(QString path, QDomDocument& doc)
{
    QFile file(path);
    // Text mode turns CRLF line ends into LF before parsing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray text = file.readAll();
    QString message;
    // Parsing goes through XmlNestingDepth, and the message it fills on failure is logged below
    // together with the path.
    if (XmlNestingDepth::setDomContent(doc, text, &message))
        return true;
    const QString where = QStringLiteral("Xml Path:%1").arg(path);
    qDebug() << where << message;
    MMLog("%s", ("[UI] " + where).toUtf8().constData());
    MMLog("%s", ("[UI] " + message).toUtf8().constData());
    return false;
}

bool QMacroFileObject::findDomElement(QDomElement& parent, QDomElement& found, QString name)
{
    // Only direct children are searched, never deeper descendants.
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isElement() && node.toElement().tagName() == name) {
            found = node.toElement();
            return true;
        }
    }
    return false;
}

void QMacroFileObject::errorDebug(QString message, QString className)
{
    // The warning reads error::className::message followed by a newline.
    qWarning("%s", qUtf8Printable(QStringLiteral("error::%1::%2\n").arg(className, message)));
}

void QMacroFileObject::addFileObject(QMacroFileObject* object)
{
    if (object)
        m_children.append(object);
}

void QMacroFileObject::removeFileObject(QMacroFileObject* object)
{
    if (object)
        m_children.removeOne(object);
}

QMacroFileObject* QMacroFileObject::findFile(QString sign)
{
    // Null entries are skipped; only fileObjectList can add them.
    for (QMacroFileObject* child : qAsConst(m_children))
        if (child && child->fileSign() == sign)
            return child;
    return nullptr;
}

QList<QMacroFileObject*>& QMacroFileObject::fileObjectList()
{
    // Callers can change the list directly, bypassing the null check of addFileObject.
    return m_children;
}
