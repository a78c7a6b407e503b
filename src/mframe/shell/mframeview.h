#pragma once
#include <QImage>
#include <QWidget>

// The start view: white, with the logo 20 pixels in from the bottom-right
// corner, until the first script is opened or created.
class CMFrameView : public QWidget {
    Q_OBJECT
public:
    explicit CMFrameView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Read on the first paint, which comes after the window is up.
    const QImage& Logo();

    QImage m_logo;
    bool m_logoRead = false;
};
