#pragma once

#include <QDialog>
#include <QPointer>

class QProgressBar;
class QPushButton;
class QLabel;
class TDrawPacer;

// The progress window of the long flows (configuration read and write,
// history read and erase). The flow creates it for its main window, sets the
// gauge, shows it and frees it when done. Showing it disables the main
// window; closing it (its Stop button closes it) or destroying it raises
// StopRequested and enables the main window again. A running job is
// cancelled from the dialog's finished() signal.
class TFormBasicAnimate : public QDialog
{
    Q_OBJECT
public:
    // mainWindow: the window disabled while this one is shown; centred on it.
    explicit TFormBasicAnimate(QWidget *mainWindow);
    ~TFormBasicAnimate() override;

    // The progress window that exists now (only one at a time), or null.
    static TFormBasicAnimate *current();

    // The gauge's range; the minimum starts at 0.
    void SetRange(int minimum, int maximum);
    // The gauge's position, held within the range. A flow may set it on
    // every step: the gauge draws a position at once only when it has not
    // drawn one in the last DrawIntervalMs, else the latest one with the
    // first step after that interval (or on its own when no step comes for
    // another interval), so that a fast flow never waits on a repaint per
    // step, and a repaint never falls between a reply and the next request.
    void SetPosition(int position);
    // A line under the gauge saying what was done so far ("120 records
    // read"), for flows whose end is not known; empty hides it.
    void SetNote(const QString &text);
    QString Note() const;
    // The position set last (drawn or still to be drawn).
    int Position() const;
    // True from the close or destruction that followed the last show.
    bool IsStopRequested() const { return m_stopRequested; }
    static constexpr int DrawIntervalMs = 100;

signals:
    void StopRequested();

public:
    QProgressBar *sg = nullptr;
    QPushButton *btn_Close = nullptr;
    QLabel *lbl_Note = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void btn_CloseClick();
    void Release();
    void DrawPosition();

    QPointer<QWidget> m_mainWindow;
    bool m_stopRequested = false;
    TDrawPacer *m_draw = nullptr;
    int m_position = 0;
};
