// Adds many recordings to the capture list and repaints it, printing the time per repaint.
// Goal: under 8 ms, half a frame at 60 Hz. Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then
// `QT_QPA_PLATFORM=offscreen bench_CaptureList [recordings]`.
#include "app/QCaptureListWgt.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/waveform/ACAudioDataInfo.h"
#include "widgets/views/QRNTableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace {

ACAudioDataInfo block(int seed)
{
    const int samples = 2048;
    auto* data = new uint8_t[size_t(44 + samples * 2)]();
    qToLittleEndian<quint32>(quint32(samples * 2), data + 40);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(((i * 37 + seed * 101) % 40000) - 20000), data + 44 + 2 * i);
    return ACAudioDataInfo{data, 22050};
}

// A mix like a long evening's: most rows finished, some being saved, a few failed, one live.
QCaptureMediaChunk* recording(int i)
{
    auto* chunk = new QCaptureMediaChunk;
    chunk->SetTitle(QStringLiteral("Recording %1 of a long evening with a long title").arg(i).toStdString());
    chunk->tagInfo()->m_artist = QStringLiteral("Artist %1").arg(i % 50);
    chunk->tagInfo()->m_album = QStringLiteral("Album %1").arg(i % 120);
    chunk->setDuration(180000000 + i);
    chunk->setCreateTime(1700000000000000LL + qint64(i) * 60000000LL);
    QCaptureMediaChunk::CaptureState state = QCaptureMediaChunk::Captured;
    if (i % 10 == 3) {
        state = QCaptureMediaChunk::Exporting;
        chunk->setProgress((i * 97) % 10000);
    } else if (i % 25 == 7) {
        state = QCaptureMediaChunk::ExportFailed;
    } else if (i % 40 == 0) {
        state = QCaptureMediaChunk::Capturing;
    }
    chunk->setState(state);
    return chunk;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    QCaptureListWgt list;
    list.resize(918 - 18, 570 - 120);
    list.show();

    QElapsedTimer adding;
    adding.start();
    for (int i = 0; i < count; ++i)
        list.addCaptureChunk(recording(i));
    const double addMs = adding.nsecsElapsed() / 1e6;
    // Live rows get their waveform after the first paint lays out its bars.
    QImage frame(list.size(), QImage::Format_ARGB32_Premultiplied);
    list.render(&frame);
    for (QCaptureMediaChunk* chunk : list.chunks())
        if (chunk->state() == QCaptureMediaChunk::Capturing)
            for (int b = 0; b < 8; ++b)
                chunk->addAudioData(block(b));

    QWidget* viewport = list.tableView()->viewport();
    const int repaints = 200;
    double fastest = 1e300, total = 0;
    for (int i = 0; i < repaints; ++i) {
        // Scroll through the list so that every kind of row is painted.
        list.tableView()->verticalScrollBar()->setValue((i * 37) % std::max(1, list.tableView()->verticalScrollBar()->maximum() + 1));
        QElapsedTimer clock;
        clock.start();
        QPainter painter(&frame);
        viewport->render(&painter);
        painter.end();
        const double ms = clock.nsecsElapsed() / 1e6;
        fastest = std::min(fastest, ms);
        total += ms;
    }
    std::printf("%d recordings added in %.1f ms\n", count, addMs);
    std::printf("repaint of the visible rows: %.2f ms on average, %.2f ms at best (goal: under 8 ms)\n",
                total / repaints, fastest);
    return 0;
}
