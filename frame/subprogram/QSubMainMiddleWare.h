#pragma once

#include "frame/subprogram/QMainProgramInfo.h"
#include "frame/subprogram/QSubProgramInfo.h"

// The middle layer of a family program that can run under a launcher: it keeps the launcher's
// record and the program's own, and applies a new launcher record to the window.
class QSubMainMiddleWare
{
public:
    QSubMainMiddleWare();
    virtual ~QSubMainMiddleWare();

    virtual void retranslateUi() = 0;
    virtual void resetAllWarning() = 0;
    virtual void resetAllOutpath() = 0;
    virtual void mainInfoInitSubProject() = 0;
    virtual void setSubProjectTitle(QString title) = 0;
    virtual void outputLog(bool on);
    virtual void languageChange(QString languageName);

    void mainInfoChange(QMainProgramInfo info);
    QMainProgramInfo getCurMainInfo();
    QSubProgramInfo getCurSubInfo() const;
    void setCurSubInfo(const QSubProgramInfo& info);
    // Translates only what retranslateUi sets during this call: the translator goes with it.
    bool setLanguge(QString path);

private:
    QSubProgramInfo m_subInfo;
    QMainProgramInfo m_mainInfo;
};
