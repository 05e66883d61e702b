/*
 * Declares the tag-editing dialog on top of QRNStandardDialog. It is given either one record
 * pointer together with a by-value source copy, or a list of record pointers. Its form is built
 * from labelled combo boxes, a comment editor, cover controls and three buttons. Static helpers
 * turn one disc or track string into two parts and back, and take a year out of a date string.
 */
#pragma once

#include "frame/dialogs/QRNStandardDialog.h"
#include "media/records/QXBAudioTagInfo.h"

#include <QImage>
#include <QList>

// Only pointers to these classes appear below, so declaring them is enough and their headers stay
// out of this one.
class QCoverContainter;
class QEditComboBox;
class QLabel;
class QRNBaseButton;
class QRNTextEdit;

// Edits the tags of one captured recording, or of several at once; Apply writes the values
// back into the records in memory, Cancel changes nothing.
class QRazID3SettingDlg : public QRNStandardDialog
{
    Q_OBJECT

public:
    explicit QRazID3SettingDlg(QWidget* parent = nullptr);
    ~QRazID3SettingDlg() override;

    void setAudioTagInfo(QXBAudioTagInfo* info, const QXBAudioTagInfo& source);
    void setAudioTagInfos(const QList<QXBAudioTagInfo*>& infos);
    void setDlgTitle(const QString& title);
    void setLabMaxWidth(int width);

    void active(QXBAudioTagInfo info, bool show);
    void getInfoByView(QXBAudioTagInfo& info, bool single);
    static void analysisTrackValue(QString value, QString& number, QString& count);
    static QString getDiscAndTrackStr(const QString& number, const QString& count);
    static void getYearForDate(QString& year, const QString& date);
    void changeBtnImg(const QImage& image);
    void changeBtnImg(const QString& path);

    void retranslateUi() override;
    void resetControlLocation() override;

    static QStringList genreNames();

public slots:
    void onBtnCover();
    void onBtnDelete();
    void onBtnAuotFill();
    void onBtnSave();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // BoxCount comes last, so its value, 12, is the number of named entries before it.
    enum Box { Title, Album, Artist, Composer, Grouping, Copyright, DiscNum, DiscCount, TrackNum, TrackCount, Year, Genre, BoxCount };

    void addGenres();

    QList<QLabel*> m_labels;
    QList<QEditComboBox*> m_boxes;
    QRNTextEdit* m_comments = nullptr;
    QRNBaseButton* m_btnAutoFill = nullptr;
    QRNBaseButton* m_btnCancel = nullptr;
    QRNBaseButton* m_btnApply = nullptr;
    QRNBaseButton* m_btnDeleteCover = nullptr;
    QRNBaseButton* m_btnAddCover = nullptr;
    QCoverContainter* m_cover = nullptr;
    QLabel* m_labMultiCover = nullptr;
    bool m_coverShown = false;
    bool m_autoFilledCover = false;
    bool m_single = true;
    QList<QXBAudioTagInfo*> m_infos;
    QXBAudioTagInfo* m_info = nullptr;
    // Held by value, unlike m_info, so the dialog keeps its own copy of the source values.
    QXBAudioTagInfo m_source;
    QString m_coverMarker;
    QImage m_multiCover;
    int m_labelWidth = 90;
};
