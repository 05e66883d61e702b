#pragma once

#include "widgets/controls/QRNBaseRectImageDraw.h"

#include <QDateTimeEdit>

class QRNBaseButton;

// The time field: a date-time edit over a painted background whose step arrows are two drawn
// buttons that step once per click and repeat while held. Every change of its text, typed or
// stepped, is reported through one signal.
class QRNDateTimeEdit : public QDateTimeEdit, public QRNBaseRectImageDraw
{
    Q_OBJECT
public:
    explicit QRNDateTimeEdit(QWidget* parent = nullptr);
    QRNDateTimeEdit(const QVariant& value, QVariant::Type parserType, QWidget* parent = nullptr);
    ~QRNDateTimeEdit() override;

    bool setBackgroundImage(const QString& path);
    void setUpAndDownBtnImage(const QString& upPath, const QString& downPath, bool naturalSize);
    void setBtnMargins(int left, int top, int right, int bottom);
    void setBtnMargins(const QMargins& margins);
    void setTextMargins(int left, int top, int right, int bottom);
    void setTextMargins(const QMargins& margins);
    void setBtnMode(bool on);
    void resetBtnLocation();
    // Where the field shows its text: inside its text margins and left of the step buttons.
    QRect textArea() const;
    // Typed digits and colons read as one length of time from the right: "30" is 30 s, "1:30"
    // 1 min 30 s, "1:02:03" 1 h 2 min 3 s, and four parts end in milliseconds, whatever
    // section the cursor was in. A section that is selected when typing begins is typed over
    // alone, and ":" moves on to the next one. Keys that move between sections end the typing.
    void setDurationTyping(bool on);

    void stepBy(int steps) override;

signals:
    void emitTimeEdited(const QString& text);
    void emitStartEditing();

public slots:
    void stepUp();
    void stepDown();
    void pressBtn();
    void releseBtn();

protected:
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    void init();
    void endTyping();
    bool applyTyped(const QString& typed);
    bool applyTypedSection(const QString& digits);
    void typeIntoSection(QChar c);
    // The section whose digits the selection lies in; -1 without one or over more than one.
    int selectedSectionIndex() const;
    // The spin box's edit field as the style lays it out.
    QRect editField() const;
    // The left edge of the step buttons' column; the field's width without buttons.
    int buttonsLeft() const;
    // The line's margins as set, its right one widened to keep the text off the step buttons.
    void keepTextOffButtons();
    Private* d;
};
