/*
 * Shows one handset's captured screen in a modeless window. Capture gives CaptureScreen to m_job
 * as the work and a second lambda as the completion. The completion shows the picture or a message
 * box, then emits CaptureFinished.
 */
#include "mframe/dialogs/screenimagedlg.h"

#include "common/messagebox.h"
#include "mframe/dialogs/framebufferimage.h"
#include "mframe/dialogs/screencapture.h"

#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

CScreenImageDlg::CScreenImageDlg(CIFSMain* worker, int device, QWidget* parent)
    : QDialog(parent)
    , m_worker(worker)
    , m_device(device)
    , m_picture(new QLabel)
{
    setWindowTitle(QStringLiteral("Screen Image"));
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The window takes the picture's size; a picture larger than the screen
    // is cut at the window's edge rather than growing past the screen.
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
}

void CScreenImageDlg::Capture()
{
    if (!m_worker)
        return;
    // Shared, so the work lambda fills these objects and the completion lambda reads the same ones
    // after Capture has returned.
    auto data = std::make_shared<QByteArray>();
    auto success = std::make_shared<int>(0);
    // The worker and device are copied so the work lambda does not capture this.
    CIFSMain* worker = m_worker;
    const int device = m_device;
    m_job.Start([worker, device, data, success] { *success = CaptureScreen(*worker, device, *data); },
                [this, data, success] {
                    if (*success) {
                        SetCapture(*data);
                        show();
                        raise();
                    } else {
                        ShowMessageBox(m_device == 0 ? QStringLiteral("ADB_SHELL_GET_SCREEN_CMD Master Error")
                                                     : QStringLiteral("ADB_SHELL_GET_SCREEN_CMD Slave Error"));
                    }
                    emit CaptureFinished(*success != 0);
                });
}

void CScreenImageDlg::SetCapture(const QByteArray& data)
{
    m_image = FramebufferImage(data);
    if (m_image.isNull()) {
        m_picture->clear();
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(m_image));
    QSize size = m_image.size();
    // The window is capped at the screen's available area. A 1080x2400 capture on a 1920x1040 area
    // gives a 1080x1040 window.
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size());
    resize(size);
}
