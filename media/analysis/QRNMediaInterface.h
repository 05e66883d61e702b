#pragma once

#include "platform/codec/Codrava.h"

#include <QString>
#include <QtGlobal>

class QImage;
struct rnMediaGlobalParam;

// Static media operations over the codec library: its one-time set-up, files opened as
// codec streams (enciphered containers included), thumbnails and covers, and the real
// duration of a file. Pictures come back as new ARGB32 images the caller deletes;
// streams come back with one reference the caller releases (Stream_Release).
//
// The enciphered container is a 24-byte header and the enciphered file:
//   0  "ENCPFILE"
//   8  version, 32-bit little-endian 1 (readers look at its first byte only)
//   12 check value: the eight bytes "SNVXENC1" (kContainerCheckValue, little-endian)
//   20 key selector, 32-bit little-endian
//   24 the file as the codec library's stream enciphers it with that key selector
// The key selector lies in clear beside the payload: the container hides a file from
// other players, it does not protect it from anyone who reads this header.
class QRNMediaInterface
{
public:
    static constexpr quint64 kContainerCheckValue = 0x31434E4558564E53ull; // "SNVXENC1"
    static constexpr int kContainerHeaderSize = 24;

    QRNMediaInterface();

    // Once at start-up, before any other codec-library call; the video-filter plug-ins
    // are then loaded when first used.
    static void setMediaGlobalFunction(const rnMediaGlobalParam* param);

    // A stream over the file, deciphered when it is a container; null when the file
    // cannot be read or is a container of another version.
    static CodecStream createDecryptStream(const QString& path, quint32 keySelector);
    // A stream that writes the file: with the header, a container (a random key
    // selector when 0 is given); without, the plain or enciphered bytes alone.
    static CodecStream createCryptStream(const QString& path, quint32 keySelector, bool withHeader);

    // The embedded cover at its own size (unless frameOnly), else the frame at `fraction`
    // of the duration fitted into width x height (0 x 0: the picture's own size).
    static QImage* getMediaImage(const char* path, bool frameOnly, int width, int height, double fraction,
                                 quint32 keySelector);
    static QImage* getStreamImage(CodecStream stream, bool frameOnly, int width, int height, double fraction);
    static QImage* getInfoImage(CodecInfo info, bool frameOnly, int width, int height, double fraction);
    // The video frame at `time` microseconds (at 0 when the source cannot seek).
    static QImage* getVideoInfoImage(CodecInfo info, int width, int height, qint64 time);
    // The player's current picture; null while it has none.
    static QImage* getVideoImage(CodecPlayer player, int width, int height);

    // The end of the file's last packet in microseconds; 0 for a still picture (a file
    // of one packet) or a file that cannot be read.
    static qint64 getMediaRealDuration(const char* path, quint32 keySelector);

private:
    // A copy of a bottom-up 32-bit bitmap picture of the codec library.
    static QImage* pictureToImage(CodecPicture picture);
};
