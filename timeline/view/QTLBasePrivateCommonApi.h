#pragma once

#include <QFont>
#include <QList>
#include <QPalette>
#include <QString>

class QPainter;
class QRNTimeLineWgt;
class QRect;
class QTimelinePrivate;
class QTrackItemChunk;

// The mix-in of every painting delegate of the timeline: the link to the timeline, the
// delegate's font, palette and name, its show-accept flag and the child delegates the link
// is passed down to. It also carries the one process-wide switch for speed editing: while
// it is on, media blocks keep speed sections. A delegate is destroyed through its QObject
// side, never through the mix-in.
class QTLBasePrivateCommonApi
{
public:
    explicit QTLBasePrivateCommonApi(QString selfName);

    QTLBasePrivateCommonApi(const QTLBasePrivateCommonApi&) = delete;
    QTLBasePrivateCommonApi& operator=(const QTLBasePrivateCommonApi&) = delete;

    // Virtual operations in slot order.
    virtual const QFont& font();
    virtual void setFont(const QFont& font);
    virtual const QPalette& palette();
    virtual void setPalette(const QPalette& palette);
    virtual void setShowAcceptDraw(bool show);
    virtual bool isShowAcceptDraw();

    void setSelfName(QString selfName);
    // Links this delegate and, depth first, every child registered so far.
    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);
    void addChildObject(QTLBasePrivateCommonApi* child);
    void removeChildObject(QTLBasePrivateCommonApi* child);
    // The linked timeline's converter; null while no timeline is linked.
    QTimelinePrivate* TimelineInfo();
    // Whether the linked timeline's track view takes edits on the track.
    bool trackIsEditEnable(QTrackItemChunk* track);

    static void setEitdSpeedEnable(bool enable);
    static bool getEditSpeedEnable();

protected:
    ~QTLBasePrivateCommonApi();

    // The mark of a block that takes what is dragged: the edge colour fading to clear from
    // each end over a fifth of the width, at most 50 pixels.
    static void fillAcceptBands(QPainter* painter, const QRect& rect, const QColor& edge);

    QRNTimeLineWgt* m_tlWgt = nullptr;

private:

    QList<QTLBasePrivateCommonApi*> m_children;
    QString m_selfName;
    QFont m_font;
    QPalette m_palette;
    bool m_showAccept = false;
};
