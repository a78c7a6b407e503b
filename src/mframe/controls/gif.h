#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QWidget>

class CGifClock;

// A control that shows a picture and plays an animated GIF: every frame is
// cut out as a GIF of its own, decoded, and drawn at its place in the
// logical screen with its delay and disposal method. The animation runs on
// the UI thread's timer; Stop and Unload end it at once.
class CGif : public QWidget {
    Q_OBJECT
public:
    explicit CGif(QWidget* parent = nullptr);
    ~CGif() override;

    // Each answers 1 when the control is ready to draw, else 0. Data that is
    // not a GIF is shown as a still picture; so is a GIF with one image.
    int Load(const QByteArray& data);
    int LoadFile(const QString& path); // also ":/..." resources

    // Shows the picture (1 when drawn) or starts the animation (0).
    int Draw();
    void Stop();
    // Stops and returns to the initial state (white background again).
    void Unload();

    // Fills the whole current image with the colour when ready to draw.
    void SetBkColor(const QColor& color);
    QColor GetBkColor() const { return m_background; }
    QSize GetSize() const { return m_pictureSize; }
    bool IsGIF() const { return m_bIsGif; }
    bool IsAnimatedGIF() const { return m_bIsGif && m_frames.size() > 1; }
    int GetFrameCount() const { return IsAnimatedGIF() ? int(m_frames.size()) : 0; }
    bool IsPlaying() const { return m_bPlaying; }
    // The size the picture is stretched to; empty: drawn at its own size.
    void SetPaintRect(const QRect& rect) { m_paintRect = rect; }
    QRect GetPaintRect() const { return m_paintRect; }

    // Replaces the frame timer (the control owns it).
    void SetClock(CGifClock* clock);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct GifFrame {
        QImage picture;
        QRect area; // offset and size in the logical screen
        int delay = 0;
        int disposal = 0;
    };

    void PrepareSurface();
    void ShowCurrentFrame();
    void NextFrame();
    void UndoDisposal(const GifFrame& frame);

    QList<GifFrame> m_frames;
    QImage m_picture; // a still picture
    QSize m_pictureSize;
    QRect m_paintRect;
    QColor m_background = Qt::white;
    bool m_bIsGif = false;
    bool m_bPlaying = false;
    bool m_bReady = false;
    QImage m_image;     // what the control shows
    QImage m_saved;     // the area under a frame that restores it afterwards
    int m_current = 0;  // frame on show
    CGifClock* m_clock;
};
