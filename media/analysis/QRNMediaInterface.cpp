/*
 * Implements the static media operations over the codec library's C handles. A stream that is
 * opened is held in a QCodecStreamRef while it is checked, and handed to the caller with take().
 * CodecInfo handles are freed by hand on each path. Thumbnails pass from getMediaImage through
 * getStreamImage to getInfoImage, which picks a cover or a frame; every decoded picture is copied
 * out by pictureToImage.
 */
#include "media/analysis/QRNMediaInterface.h"

#include "media/analysis/rnMediaGlobalParam.h"
#include "media/codec/QCodecRef.h"
#include "media/setting/RNVFPluginManager.h"

#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>

#include <cstring>

namespace {

// Compared and written as exactly eight bytes with no terminator, which is why this is a char
// array of size 8.
const char kContainerMagic[8] = {'E', 'N', 'C', 'P', 'F', 'I', 'L', 'E'};
const int32_t kGlobalParams[2] = {0, 30};

// The frame time of a decoded picture: the fraction of the duration when the source
// can seek, else its start.
qint64 pictureTime(CodecInfo info, double fraction)
{
    // A source that cannot seek is decoded from its start, whatever the fraction. For example,
    // fraction 0.3 decodes a seekable source at 30 % of Info_GetDuration.
    if (!Info_IsSeekable(info))
        return 0;
    return qint64(double(Info_GetDuration(info)) * fraction);
}

} // namespace

QRNMediaInterface::QRNMediaInterface() = default;

void QRNMediaInterface::setMediaGlobalFunction(const rnMediaGlobalParam* param)
{
    // Initialises the library before anything else here uses it. The work directory is set only
    // when a parameter is given and its directory is not empty.
    Codec_Init(1, 1);
    if (param && !param->m_workDirectory.isEmpty())
        Codec_SetWorkDirectory(param->m_workDirectory.toUtf8().constData());
    Codec_SetGlobalParams(kGlobalParams, 2);
    // Only filters need the plug-ins, and none is asked for before the first capture, export or trim.
    RNVFPluginManager::GetInstance()->InitOnFirstUse();
}

CodecStream QRNMediaInterface::createDecryptStream(const QString& path, quint32 keySelector)
{
    QCodecStreamRef file = QCodecStreamRef::adopted(Stream_OpenFile(path.toUtf8().constData(), 0));
    if (!file)
        return nullptr;
    unsigned char header[kContainerHeaderSize];
    // A file counts as a container only when the whole header can be read and both the magic and
    // the check value at offset 12 match. A short file or any mismatch is treated as a plain,
    // possibly enciphered, file.
    const bool container = Stream_Read(file, header, kContainerHeaderSize) == kContainerHeaderSize
        && std::memcmp(header, kContainerMagic, sizeof kContainerMagic) == 0
        && qFromLittleEndian<quint64>(header + 12) == kContainerCheckValue;
    if (!container) {
        // A file without a header gets the caller's key selector directly on the file stream.
        Stream_SetKeySelector(file, keySelector);
        return file.take();
    }
    // Only byte 8 of the version is checked. A container of any other version returns null rather
    // than being read as plain.
    if (header[8] != 1)
        return nullptr;
    // The payload is a sub-stream that starts after the 24 header bytes. It is deciphered with the
    // key selector stored in the header, not the one passed in.
    CodecStream payload = Stream_CreateSub(file, kContainerHeaderSize, 0);
    if (payload)
        Stream_SetKeySelector(payload, qFromLittleEndian<quint32>(header + 20));
    return payload;
}

CodecStream QRNMediaInterface::createCryptStream(const QString& path, quint32 keySelector, bool withHeader)
{
    QCodecStreamRef file = QCodecStreamRef::adopted(Stream_OpenFile(path.toUtf8().constData(), 1));
    if (!file)
        return nullptr;
    if (!withHeader) {
        // With no header, a zero key selector leaves the written file plain.
        if (keySelector != 0)
            Stream_SetKeySelector(file, keySelector);
        return file.take();
    }
    // A container never stores selector 0: the random draw repeats until it is non-zero.
    while (keySelector == 0)
        keySelector = QRandomGenerator::system()->generate();
    unsigned char header[kContainerHeaderSize];
    std::memcpy(header, kContainerMagic, sizeof kContainerMagic);
    qToLittleEndian<quint32>(1, header + 8);
    qToLittleEndian<quint64>(kContainerCheckValue, header + 12);
    qToLittleEndian<quint32>(keySelector, header + 20);
    CodecStream payload = nullptr;
    // The header is written at the stream's current position. A short write leaves payload null,
    // so the caller gets null.
    if (Stream_Write(file, header, kContainerHeaderSize, Stream_Tell(file, 0)) == kContainerHeaderSize) {
        payload = Stream_CreateSub(file, kContainerHeaderSize, 0);
        if (payload)
            Stream_SetKeySelector(payload, keySelector);
    }
    return payload;
}

QImage* QRNMediaInterface::getMediaImage(const char* path, bool frameOnly, int width, int height, double fraction,
                                         quint32 keySelector)
{
    if (!path)
        return nullptr;
    // The stream is held only for this call; getStreamImage opens its own info handle over it.
    const QCodecStreamRef stream = QCodecStreamRef::adopted(createDecryptStream(QString::fromUtf8(path), keySelector));
    if (!stream)
        return nullptr;
    return getStreamImage(stream, frameOnly, width, height, fraction);
}

QImage* QRNMediaInterface::getStreamImage(CodecStream stream, bool frameOnly, int width, int height, double fraction)
{
    if (!stream)
        return nullptr;
    QImage* image = nullptr;
    // The info handle is freed here whether or not opening succeeded; the returned image, if any,
    // belongs to the caller.
    CodecInfo info = Info_Create(-1);
    if (info && Info_OpenStream(info, stream))
        image = getInfoImage(info, frameOnly, width, height, fraction);
    if (info)
        Info_Free(info);
    return image;
}

QImage* QRNMediaInterface::getInfoImage(CodecInfo info, bool frameOnly, int width, int height, double fraction)
{
    if (!info)
        return nullptr;
    int refWidth = Info_GetVideoWidth(info);
    int refHeight = Info_GetVideoHeight(info);
    const int displayWidth = Info_GetDisplayWidth(info);
    const int displayHeight = Info_GetDisplayHeight(info);
    // When the library reports both parts of the display size, it replaces the coded size as the
    // aspect used for fitting, so non-square pixels come out in their displayed proportions.
    if (displayWidth && displayHeight) {
        refWidth = displayWidth;
        refHeight = displayHeight;
    }

    CodecInfo used = info;
    CodecInfo coverInfo = nullptr;
    if (!frameOnly) {
        const char* format = Info_GetFormatName(info);
        // A HEIC source may name its thumbnail program with a one-based "thumbnail_index". A
        // missing, non-numeric or zero index leaves the current program selected.
        if (format && qstrcmp(format, "HEIC") == 0) {
            bool ok = false;
            const int index = QByteArray(static_cast<const char*>(Info_GetMetadata(info, "thumbnail_index"))).toInt(&ok);
            if (ok && index > 0)
                Info_SelectProgram(info, index - 1);
        }
        if (auto cover = static_cast<CodecTagValue>(const_cast<void*>(Info_GetMetadata(info, "cover_image")))) {
            const auto* data = static_cast<const uchar*>(TagValue_GetData(cover));
            const int size = TagValue_GetSize(cover);
            const int rotation = Info_GetRotation(info);
            const int flip = Info_GetFlip(info);
            // An upright cover is decoded by QImage and returned at its own size. If QImage cannot
            // load it, the code falls through to decoding the source's frame.
            if (rotation == 0 && flip == 0) {
                QImage picture;
                if (data && size > 0 && picture.loadFromData(data, size))
                    return new QImage(picture.convertToFormat(QImage::Format_ARGB32));
            } else if (const QCodecStreamRef memory = QCodecStreamRef::adopted(Stream_CreateMemory(data, size, 1))) {
                coverInfo = Info_Create(-1);
                if (coverInfo && Info_OpenStream(coverInfo, memory)) {
                    used = coverInfo;
                    if (Info_GetRotation(used) == 0 && Info_GetFlip(used) == 0) {
                        Info_SetRotation(used, rotation);
                        Info_SetFlip(used, flip);
                    }
                }
            }
        }
    }

    QImage* image = nullptr;
    if (Info_HasVideo(used)) {
        int w = 0;
        int h = 0;
        // A re-oriented cover of a source without video has no reference size: it
        // comes at its own size rather than divide by zero.
        if (!frameOnly && refWidth > 0 && refHeight > 0) {
            // Fits the reference aspect inside width x height by comparing 64-bit cross products.
            // For example, 1920x1080 into 320x320: 320*1920 is greater than 320*1080, so w = 320
            // and h = 320*1080/1920 = 180. With frameOnly, the size stays 0 x 0.
            if (qint64(height) * refWidth <= qint64(width) * refHeight) {
                w = int(qint64(height) * refWidth / refHeight);
                h = height;
            } else {
                w = width;
                h = int(qint64(width) * refHeight / refWidth);
            }
        }
        // Decodes a 32-bit picture at the time from pictureTime, and returns the picture to the
        // library once it has been copied.
        if (CodecPicture picture = Info_DecodePicture(used, pictureTime(used, fraction), 1, w, h, 32)) {
            image = pictureToImage(picture);
            Info_ReleasePicture(used, picture);
        }
    }
    if (coverInfo)
        Info_Free(coverInfo);
    return image;
}

QImage* QRNMediaInterface::getVideoInfoImage(CodecInfo info, int width, int height, qint64 time)
{
    if (!info || !Info_HasVideo(info))
        return nullptr;
    // The time is used only when the source can seek.
    CodecPicture picture = Info_DecodePicture(info, Info_IsSeekable(info) ? time : 0, 1, width, height, 32);
    if (!picture)
        return nullptr;
    QImage* image = pictureToImage(picture);
    Info_ReleasePicture(info, picture);
    return image;
}

QImage* QRNMediaInterface::getVideoImage(CodecPlayer player, int width, int height)
{
    CodecPicture picture = Player_GrabImage(player, width, height, 288);
    if (!picture)
        return nullptr;
    QImage* image = pictureToImage(picture);
    Player_FreeImage(player, picture);
    return image;
}

qint64 QRNMediaInterface::getMediaRealDuration(const char* path, quint32 keySelector)
{
    if (!path)
        return 0;
    CodecInfo info = Info_Create(-1);
    const QCodecStreamRef stream = QCodecStreamRef::adopted(createDecryptStream(QString::fromUtf8(path), keySelector));
    qint64 end = 0;
    qint64 packets = 0;
    if (info && stream && Info_OpenStream(info, stream)) {
        // Reads every packet to the end, so the cost grows with the file. A packet ends at its
        // PTS, or at its DTS when the PTS is unset (INT64_MIN), plus its duration read as unsigned
        // 32-bit. For example, PTS 9960000 with duration 40000 ends at 10000000.
        while (CodecPacket packet = Info_ReadPacket(info)) {
            ++packets;
            qint64 time = Packet_GetPts(packet);
            if (time == INT64_MIN)
                time = Packet_GetDts(packet);
            if (time != INT64_MIN)
                end = qMax(end, time + qint64(quint32(Packet_GetDuration(packet))));
            Packet_Release(packet);
        }
    }
    if (info)
        Info_Free(info);
    // A file of exactly one packet is taken as a still picture and reported as 0.
    return packets == 1 ? 0 : end;
}

QImage* QRNMediaInterface::pictureToImage(CodecPicture picture)
{
    const int width = Picture_GetWidth(picture);
    const int height = Picture_GetHeight(picture);
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* image = new QImage(width, height, QImage::Format_ARGB32);
    if (image->isNull()) {
        delete image;
        return nullptr;
    }
    // The pixels follow the picture header at the library's data offset. Each row is width*4 bytes
    // with no padding, and image row y is copied from stored row height-1-y.
    const auto* pixels = reinterpret_cast<const uchar*>(picture) + Picture_GetDataOffset(picture);
    const qsizetype row = qsizetype(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(image->scanLine(y), pixels + qsizetype(height - 1 - y) * row, size_t(row));
    return image;
}
