#pragma once

#include "media/records/QVEWatermarkControl.h"
#include "workbench/editor/QBaseGestureSubject.h"

// Makes the watermarks of one media setting editable in the transform editor: every present
// watermark is offered as an item, and every moved, resized or turned item is written back.
// It keeps no copy of the watermarks: each query reads the setting, each change writes it.
class QRNVEBaseWKGestureSubject : public QBaseGestureSubject, public QVEWatermarkControl {
    Q_OBJECT

public:
    // The kinds of watermark item, also the items' type.
    enum waterType : int {
        WaterImage = 1,
        WaterText = 2,
        WaterTextImage = 3,
        WaterImageData = 4,
    };

    explicit QRNVEBaseWKGestureSubject(QObject *parent = nullptr);

    void setPlayPreviewWH(int width, int height);

    int getVideoWidth() override { return videoWidth; }
    int getVideoHeight() override { return videoHeight; }
    bool getPlayTimeItem(QList<GestureItem> &items) override;
    bool getAllItem(QList<GestureItem> &items) override;
    bool setSelectItem(GestureItem item) override;
    void setAllItemUnselect() override {}
    bool updateItem(GestureItem item) override;
    void deleteSelected() override {}
    void endUpdataItem() override {}
    void updatedWatermarkInfoUi() override;

    bool getWatermarkItem(GestureItem &item, int type);
    bool getWatermarkItem(GestureItem &item, bool image);
    void setWatermarkData(GestureItem &item);

private:
    void appendPresent(QList<GestureItem> &items, int type);

    qint32 videoWidth = 0;
    qint32 videoHeight = 0;
};
