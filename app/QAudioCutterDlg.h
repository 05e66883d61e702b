#pragma once

#include "frame/dialogs/QRNStandardDialog.h"

#include <QList>

#include <functional>

class QCaptureMediaChunk;
class QLabel;

// The trim dialog of one captured recording, opened modally by the capture list. Applying
// writes the kept fragments into the recording's clip list; cancelling leaves it unchanged.
// This build has no cutter yet: the dialog says so and changes nothing. A cutter (or a test)
// supplies its own dialog through setCreator.
class QAudioCutterDlg : public QRNStandardDialog
{
    Q_OBJECT
public:
    using Creator = std::function<QAudioCutterDlg*(QWidget* parent)>;

    explicit QAudioCutterDlg(QWidget* parent = nullptr);
    ~QAudioCutterDlg() override;

    // The dialog the capture list opens: the creator's, or this stand-in without one.
    static QAudioCutterDlg* create(QWidget* parent);
    static void setCreator(Creator creator);

    virtual void setDlgTitle(const QString& title);
    // Shows the recording and remembers it as edited during this dialog's life.
    virtual void setEditChunk(QCaptureMediaChunk* chunk);
    QList<QCaptureMediaChunk*> editChunkList() const;
    virtual void setNextEnable(bool enable);
    virtual void setPreviousEnable(bool enable);

    void retranslateUi() override;
    void resetControlLocation() override;

signals:
    void emitNextChunk();
    void emitPreChunk();

protected:
    QList<QCaptureMediaChunk*> m_editChunks;

private:
    QLabel* m_note = nullptr;
    static Creator s_creator;
};
