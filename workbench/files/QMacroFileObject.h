#pragma once

#include "workbench/files/QBaseFileObject.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

class QTLMediaDataCtrlFile;
class QUIFileDelegate;

// A setting file made of parts: it writes the declaration, a root element named by its sign
// with the "AppVersion" attribute, and one element per child object, each named by that
// child's sign; reading hands each element to the child with the same sign. The concrete
// files replace saveXml and readXml with their own content.
class QMacroFileObject : public QBaseFileObject
{
public:
    QMacroFileObject();
    ~QMacroFileObject() override;
    QMacroFileObject(const QMacroFileObject&) = delete;
    QMacroFileObject& operator=(const QMacroFileObject&) = delete;

    QString fileSign() override;
    // Nothing on disk changes when saveXml fails or the file cannot be written.
    bool writeTo(QString& path) override;
    bool readFrom(QString& path) override;
    virtual void setFileSign(QString sign);
    virtual bool saveXml(QDomDocument& doc, QDomElement& element);
    virtual bool readXml(QDomElement& element);
    // Also handed to the delegate held at the time.
    virtual void setUiObject(void* object);
    virtual void* getUiObject();
    // The delegate held before is not deleted: it stays its caller's.
    virtual void setUiDelegate(QUIFileDelegate* delegate);
    virtual QUIFileDelegate* getUiDelegate();
    virtual void resetProgress();
    virtual void setProgress(int progress);
    // Without children the own progress, else the children's mean, truncated.
    virtual int getProgress();
    virtual void setSDKVersion(int version);
    // -1 for a missing or unreadable file or another root, 0 without a readable "AppVersion".
    virtual int getFileSDKVersion(QString& path);
    virtual void setDataControllerFile(QTLMediaDataCtrlFile* file);
    virtual QTLMediaDataCtrlFile* getDataControllerFile();
    virtual void createTextNode(QDomDocument& doc, QDomElement& parent, QString name, QString text);
    // Deletes every child, then empties the list.
    virtual void releaseList();
    // Empties the list; the children stay their owner's.
    virtual void clearList();

    // Parses the file into doc. A document that is not well-formed (or nests deeper than the
    // reader can follow) is reported to the debug output and the log.
    static bool isValidFile(QString path, QDomDocument& doc);
    // The first direct child element of parent named name; found is left as it was when none is.
    static bool findDomElement(QDomElement& parent, QDomElement& found, QString name);
    // The warning a concrete file writes when one of its records cannot be read.
    static void errorDebug(QString message, QString className);

    // Children are not owned; null is ignored and the same object may be added twice.
    void addFileObject(QMacroFileObject* object);
    // Removes the first occurrence only.
    void removeFileObject(QMacroFileObject* object);
    QMacroFileObject* findFile(QString sign);
    QList<QMacroFileObject*>& fileObjectList();
    void printProgress();

private:
    QList<QMacroFileObject*> m_children;
    void* m_uiObject = nullptr;
    QUIFileDelegate* m_delegate = nullptr;
    int m_progress = 0;
    QString m_sign;
    int m_sdkVersion = 0;
    QTLMediaDataCtrlFile* m_dataController = nullptr;
};
