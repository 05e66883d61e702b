#pragma once

#include "foundation/settings/QRNProLanguageSetting.h"
#include "foundation/settings/QRNTranslateFile.h"

#include <QTranslator>

// The translator installed in the application: looks every source text up in the
// one translation file and answers the English source when it has no translation.
class QRNTranslator : public QTranslator
{
    Q_OBJECT

public:
    explicit QRNTranslator(QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

    virtual bool loadFile(QString path);
    virtual QString translateByKey(QString key, QString language) const;

    void setCurLanguage(RN_PRO::LanguageType type);
    QVector<QRNTranslateItem> contextList() const;

private:
    QString m_curLanguage;
    QVector<QRNTranslateItem> m_items;
};
