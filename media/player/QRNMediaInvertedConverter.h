#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// Renders a copy of a media file that composition players can play backwards: the
// codec library's "framedump" output (every frame a key frame, PCM sound), made on a
// thread of its own with progress from 0 to 100. A stopped or failed run leaves no
// target behind, so the cache never holds a broken copy.
class QRNMediaInvertedConverter : public QThread
{
    Q_OBJECT

public:
    explicit QRNMediaInvertedConverter(QObject* parent = nullptr);
    ~QRNMediaInvertedConverter() override;

    // The MD5 of the UTF-8 name followed by "Inverted", in lower-case hexadecimal.
    static QString getTempFileName(const QString& name);
    // The cache file of that name in the "Reverse" folder of the temporary save folder,
    // which is created when missing.
    static QString getTempFileFullPath(const QString& name);

    bool getIsProgressing() const { return m_inProgress; }
    bool getIsSuccessed() const { return m_succeeded; }

signals:
    void emitProgress(int percent);
    void emitFinish();

public slots:
    // Sizes of 0 or less leave size and codec to the library.
    bool startInvertConverter(QString source, QString target, int width, int height);
    void stopInvertConverter();

protected:
    void run() override;

private:
    std::atomic<bool> m_inProgress{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_succeeded{false};
    QString m_source;
    QString m_target;
    int m_width = 0;
    int m_height = 0;
};
