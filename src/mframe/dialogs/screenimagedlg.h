#pragma once
#include "mframe/dialogs/backgroundjob.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>

class CIFSMain;
class QLabel;

// The modeless "Screen Image" window of one handset (device 0 master,
// 1 slave). Capture() asks the device worker for the handset's screen off
// the UI thread; a capture that arrives is shown right way up with the
// window sized to it, a failed one is reported by a message box and leaves
// the window as it was.
class CScreenImageDlg : public QDialog {
    Q_OBJECT
public:
    CScreenImageDlg(CIFSMain* worker, int device, QWidget* parent = nullptr);

    // Starts a capture; ignored while one is running.
    void Capture();
    // Shows a capture (framebuffer header and pixels, copied): data that do
    // not hold the picture the header describes show nothing.
    void SetCapture(const QByteArray& data);
    const QImage& Image() const { return m_image; }

signals:
    void CaptureFinished(bool success);

private:
    CIFSMain* m_worker;
    int m_device;
    QImage m_image;
    QLabel* m_picture;
    CBackgroundJob m_job;
};
