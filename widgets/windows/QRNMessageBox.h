/*
 * Declares the program's modal message dialog on top of QRNDialog. Its look is kept in a
 * QRNMessageBoxOption and its state sits behind the private d pointer. Callers can build a box and
 * set its title, message, icon, buttons and fonts, or call ShowMessage, which takes the same
 * settings as arguments and returns an int. Buttons are added with addButton or addButtonLeft,
 * each carrying a result code. One static option callback is shared by every box.
 */
#pragma once

#include "widgets/windows/QRNDialog.h"
#include "widgets/windows/QRNMessageBoxOption.h"

#include <QList>

class QCheckBox;
class QImage;
class QRNBaseButton;

// The program's modal message dialog: drawn background, title, optional icon, word-wrapped
// message, optional caller check box, a row of drawn buttons and a close button.
class QRNMessageBox : public QRNDialog
{
    Q_OBJECT
public:
    enum Icon { IconNone = 0, IconWarning = 1, IconSuccess = 3, IconError = 4, IconQuestion = 5 };
    // Powers of two, so they combine with | into the int buttons argument of ShowMessage; BtnOk |
    // BtnCancel is 3.
    enum ButtonStyle {
        BtnOk = 1,
        BtnCancel = 2,
        BtnYesNo = 4,
        BtnDefaultFirst = 8,
        BtnDefaultSecond = 16,
    };
    // Also powers of two; ShowMessage's default LayoutIconLeft | LayoutButtonsRight is 5.
    enum MsgLayout { LayoutIconLeft = 1, LayoutIconTop = 2, LayoutButtonsRight = 4 };
    // Receives a non-const pointer, so the application can change the option's fields in place.
    typedef void (*OptionCallback)(QRNMessageBoxOption* option);

    explicit QRNMessageBox(QWidget* parent = nullptr);
    ~QRNMessageBox() override;

    static int ShowMessage(QWidget* parent, const QString& message, const QString& title = QString(),
                           Icon icon = IconNone, int buttons = BtnOk, int layout = LayoutIconLeft | LayoutButtonsRight);
    // Stores the callback in the single static member, so it applies to every box rather than to
    // one instance.
    static void setOptionCallback(OptionCallback callback);

    QRNMessageBoxOption getMessageBoxOption() const;
    void setMessageBoxOption(const QRNMessageBoxOption& option);
    void setPalette(const QPalette& palette);
    void setTitle(const QString& title);
    QString getTitle() const;
    void setMessage(const QString& message);
    QString getMessage() const;
    void setMessageIcon(Icon icon);
    Icon getMessageIcon() const;
    void setMessageLayout(int layout);
    void setDrawTextMaxWidth(int width);
    void setButtonStyle(int style);
    void setButtonColor(const QColor& normal, const QColor& hover, const QColor& pressed, const QColor& disabled);
    void setTitleFont(const QFont& font);
    void setMessageFont(const QFont& font);
    QFont messageFont() const;
    void setCheckBox(QCheckBox* checkBox);
    QCheckBox* checkBox() const;
    QRNBaseButton* closeButton() const;
    QList<QRNBaseButton*> buttonList() const;
    // The first button added with the default look is the box's default: Return presses it.
    QRNBaseButton* addButton(const QString& text, int resultCode, bool defaultLook);
    QRNBaseButton* addButtonLeft(const QString& text, int resultCode, bool defaultLook);
    // For buttons the box does not add itself; null leaves Return to the focused button.
    void setDefaultButton(QRNBaseButton* button);
    QRNBaseButton* defaultButton() const;
    void releaseBtnList();
    QRect getIconRect() const;
    QRect getTextRect() const;
    QRect getBtnRect() const;
    QSize minBoxSize() const;
    QString wrappedText() const;
    QSize textSize() const;
    void InitMinSize();
    void CenterParentDlg();

public slots:
    void OnBtnClose();
    void OnBtnDone();

protected:
    virtual void drawIcon(QPainter* painter);
    virtual void drawMessage(QPainter* painter);
    void resetControlLocation() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    void setMessageTextOffset(int offset);

private:
    QString imagePath(const QString& fileName) const;
    void creatStyleButton();
    void calcTextSize();
    void calcBoxRect();

    // Opaque private data: only a pointer is stored, so fields added to Private leave the size of
    // QRNMessageBox unchanged.
    struct Private;
    Private* d;
    static OptionCallback s_pMessageBoxOptionCallback;
};
