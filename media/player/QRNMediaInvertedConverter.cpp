/*
 * Converts a media file into a "framedump" copy on a thread of its own. startInvertConverter stops
 * a running conversion, resets the flags, formats both paths and starts the thread. run fits the
 * output size and codec, opens the decrypting source stream into the converter, and polls every
 * 100 ms for progress and stop. It then releases the converter and removes the target when needed.
 * m_succeeded and m_inProgress are set before the final progress and finish signals.
 * getTempFileFullPath names the cache file by hashing the source name.
 */
#include "media/player/QRNMediaInvertedConverter.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/MD5.h"
#include "media/analysis/QRNMediaInterface.h"
#include "media/codec/QCodecRef.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kLargestSide = 1280;
constexpr int kPollMs = 100;

} // namespace

QRNMediaInvertedConverter::QRNMediaInvertedConverter(QObject* parent) : QThread(parent) {}

QRNMediaInvertedConverter::~QRNMediaInvertedConverter()
{
    stopInvertConverter();
}

QString QRNMediaInvertedConverter::getTempFileName(const QString& name)
{
    const QByteArray text = name.toUtf8() + "Inverted";
    return QString::fromStdString(MD5(text.toStdString()).hexdigest());
}

QString QRNMediaInvertedConverter::getTempFileFullPath(const QString& name)
{
    // The folder is formatted before it is created, and the joined path is formatted again.
    QString folder = QRNProjectPath::getTempSavePath(QString(), QString()) + "/Reverse";
    QRNProjectPath::formatPath(folder);
    QDir().mkpath(folder);
    QString path = QString("%1/%2").arg(folder, getTempFileName(name));
    QRNProjectPath::formatPath(path);
    return path;
}

bool QRNMediaInvertedConverter::startInvertConverter(QString source, QString target, int width, int height)
{
    // A run past its result still emits its end: it must be gone before the next starts, or
    // start() would find the thread running and do nothing.
    if (isRunning()) {
        m_stop = true;
        wait();
        m_inProgress = false;
    }
    m_stop = false;
    m_inProgress = true;
    // Reset before start, so a reader during the run sees no success.
    m_succeeded = false;
    m_source = source;
    m_target = target;
    m_width = width;
    m_height = height;
    QRNProjectPath::formatPath(m_source);
    QRNProjectPath::formatPath(m_target);
    start(QThread::InheritPriority);
    return true;
}

void QRNMediaInvertedConverter::stopInvertConverter()
{
    if (isRunning()) {
        m_stop = true;
        wait();
        m_inProgress = false;
    }
}

void QRNMediaInvertedConverter::run()
{
    CodecConverter converter = Converter_Create(-1);
    CodecOutputParams params = Param_Create();

    // Sides are scaled so the larger becomes 1280 and the other is rounded up to even. 1920×1080
    // becomes 1280×720, 1080×1920 becomes 720×1280, and 1000×1500 becomes 854×1280 (853 rounded
    // up).
    if (m_width > 0 && m_height > 0) {
        const int larger = qMax(m_width, m_height);
        if (larger > kLargestSide) {
            auto scaled = [&](int side) {
                const int s = side * kLargestSide / larger;
                return s + (s & 1);
            };
            const int width = m_width == larger ? kLargestSide : scaled(m_width);
            const int height = m_width == larger ? scaled(m_height) : kLargestSide;
            m_width = width;
            m_height = height;
        }
        Param_SetVideoSize(params, m_width, m_height);
        // Scaled sizes are always even, so only an unscaled odd size takes the MJPEG branch.
        if (m_width % 2 == 0 && m_height % 2 == 0) {
            Param_SetVideoCodec(params, 28); // H.264
            Param_SetVideoQuality(params, 60);
        } else {
            Param_SetVideoCodec(params, 8); // MJPEG takes odd sizes
            Param_SetVideoQuality(params, 90);
        }
    }

    bool ok = false;
    bool started = false;
    // The converter keeps its own reference on the stream.
    if (const QCodecStreamRef stream = QCodecStreamRef::adopted(QRNMediaInterface::createDecryptStream(m_source, 0))) {
        const QByteArray target = m_target.toUtf8();
        // ok needs the converter, params, a stream and a successful open. An empty target is
        // passed as null.
        ok = converter && params
            && Converter_OpenStream(converter, stream, target.isEmpty() ? nullptr : target.constData(), "framedump",
                                    params) != 0;
    }
    if (ok) {
        started = Converter_Start(converter) != 0;
        ok = started;
    }
    quint64 lastProgress = 0;
    while (ok && Converter_IsFinished(converter) != 1) {
        if (m_stop) {
            Converter_Stop(converter);
            ok = false;
            break;
        }
        const quint64 duration = quint64(Converter_GetDuration(converter));
        if (duration != 0) {
            // Example: position 3,000,000 in a duration of 12,000,000 gives 25. The value is
            // capped at 100, and only rises are emitted.
            const quint64 progress = qMin<quint64>(quint64(Converter_GetPosition(converter)) * 100 / duration, 100);
            if (progress > lastProgress) {
                lastProgress = progress;
                emit emitProgress(int(progress));
            }
        }
        msleep(kPollMs);
    }
    // The library reports a conversion that failed on its own as finished and stopped.
    if (ok && Converter_IsStopped(converter) == 1)
        ok = false;

    // Released on every path, including failed opens; null handles are skipped.
    if (params)
        Param_Release(params);
    if (converter) {
        Converter_Close(converter);
        Converter_Release(converter);
    }
    if (m_stop)
        ok = false; // a stop that came as the conversion ended still discards it
    // The target is removed after any stop, or after a failure once the conversion had started. A
    // failed open without a stop leaves the target as it was.
    if ((m_stop || (started && !ok)) && !m_target.isEmpty())
        QFile::remove(m_target);

    // Published before the signals, so their slots read the final result.
    m_succeeded = ok;
    m_inProgress = false;
    emit emitProgress(100);
    emit emitFinish();
}
