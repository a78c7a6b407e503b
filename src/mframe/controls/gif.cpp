/*
 * Loads picture data into a widget and, for an animated GIF, plays it by painting frames onto an
 * offscreen image. Load uses GifBlocks::Split to cut the data into one-image GIFs, decodes each
 * with Qt and keeps only that frame's rectangle. Draw starts playback; each Elapsed signal of the
 * clock then calls NextFrame, which undoes the current frame's disposal, advances and paints the
 * next frame. m_image is the shared surface that paintEvent shows, so Load must run before Draw,
 * and Stop or Unload ends playback.
 */
#include "mframe/controls/gif.h"

#include "mframe/controls/gifblocks.h"
#include "mframe/controls/gifclock.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPainter>

Q_LOGGING_CATEGORY(lcGif, "quibex.gif")

namespace {
enum Disposal { RestoreBackground = 2, RestorePrevious = 3 };
}

CGif::CGif(QWidget* parent)
    : QWidget(parent)
    , m_clock(new CGifClock(this))
{
    // The clock is one-shot, so ShowCurrentFrame restarts it for every frame; this connection is
    // what moves the animation on.
    connect(m_clock, &CGifClock::Elapsed, this, &CGif::NextFrame);
}

CGif::~CGif()
{
    Stop();
}

void CGif::SetClock(CGifClock* clock)
{
    // Playback stops before the old clock is deleted, which also drops its connection; the new
    // clock is then owned through parenting.
    Stop();
    delete m_clock;
    m_clock = clock;
    m_clock->setParent(this);
    connect(m_clock, &CGifClock::Elapsed, this, &CGif::NextFrame);
}

int CGif::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcGif, "Load (file): Error opening file %s\n", qUtf8Printable(path));
        return 0;
    }
    // An unopenable path answers 0 before any Unload, so the previous picture stays; a readable
    // file replaces it through Load.
    return Load(file.readAll());
}

int CGif::Load(const QByteArray& data)
{
    // Every load starts from the cleared state, so a failed load leaves the control empty and not
    // ready.
    Unload();
    if (!GifBlocks::IsGif(data)) {
        // Data in any other format Qt can decode becomes a still picture drawn at its own size.
        m_picture = QImage::fromData(data);
        if (m_picture.isNull())
            return 0;
        m_pictureSize = m_picture.size();
        PrepareSurface();
        return 1;
    }

    m_bIsGif = true;
    const GifBlocks::Layout layout = GifBlocks::Split(data);
    m_pictureSize = layout.screen;
    if (layout.hasBackground)
        m_background = QColor(layout.background);
    if (layout.frames.isEmpty())
        return 0;
    // A single image needs no compositing, so Qt decodes the whole file as one still picture.
    if (layout.frames.size() == 1) {
        m_picture = QImage::fromData(data, "GIF");
        if (m_picture.isNull())
            return 0;
        PrepareSurface();
        return 1;
    }
    for (const GifBlocks::Frame& block : layout.frames) {
        // The decoder places the frame in a picture of the logical screen.
        const QImage screen = QImage::fromData(block.gif, "GIF");
        const QRect area(block.offset, block.size);
        // Frames that fail to decode or have no area, as plain text blocks do, are dropped, so
        // m_frames can be shorter than layout.frames.
        if (screen.isNull() || area.isEmpty())
            continue;
        // Only the frame's own rectangle is kept: a 10x10 frame at (5,5) on a 100x100 screen is
        // copied out of the decoded 100x100 picture.
        m_frames.append({screen.copy(area), area, block.delay, block.disposal});
    }
    if (m_frames.isEmpty())
        return 0;
    PrepareSurface();
    return 1;
}

void CGif::PrepareSurface()
{
    // The surface has the logical screen size and starts in the palette's window colour, not
    // m_background, until a loop restart or SetBkColor fills it.
    m_image = QImage(m_pictureSize, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(palette().color(QPalette::Window));
    m_bReady = true;
}

int CGif::Draw()
{
    if (!m_bReady) {
        qCDebug(lcGif, "Call one of the CGif::Load() member functions before calling Draw()\n");
        return 0;
    }
    m_paintRect = QRect(0, 0, width(), height());
    if (IsAnimatedGIF()) {
        if (!m_bPlaying) {
            m_bPlaying = true;
            // The current frame's disposal is applied before it is painted again, as when Stop
            // interrupted it while it was on show.
            UndoDisposal(m_frames[m_current]);
            ShowCurrentFrame();
        }
        // An animation answers 0 even when it has started; the painting follows through the clock.
        return 0;
    }
    QPainter(&m_image).drawImage(QRect(QPoint(0, 0), m_pictureSize), m_picture);
    update();
    return 1;
}

void CGif::ShowCurrentFrame()
{
    const GifFrame& frame = m_frames[m_current];
    // Only a restore-previous frame saves the pixels under it, taken just before drawing, for
    // UndoDisposal to put back.
    if (frame.disposal == RestorePrevious)
        m_saved = m_image.copy(frame.area);
    QPainter(&m_image).drawImage(frame.area, frame.picture);
    update();
    // The delay is in hundredths of a second: 7 gives 70 ms, and 3 gives 100 ms.
    m_clock->Start(GifBlocks::FrameMilliseconds(frame.delay));
}

void CGif::NextFrame()
{
    // An Elapsed that arrives after Stop is ignored.
    if (!m_bPlaying)
        return;
    UndoDisposal(m_frames[m_current]);
    // After the last frame the surface is cleared to the background, and the loop starts again at
    // frame 0.
    if (++m_current == m_frames.size()) {
        m_current = 0;
        m_image.fill(m_background);
    }
    ShowCurrentFrame();
}

void CGif::UndoDisposal(const GifFrame& frame)
{
    if (frame.disposal == RestoreBackground) {
        QPainter(&m_image).fillRect(frame.area, m_background);
    } else if (frame.disposal == RestorePrevious && !m_saved.isNull()) {
        QPainter painter(&m_image);
        // Source mode copies the saved pixels, transparency included, instead of blending them
        // over the frame.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(frame.area.topLeft(), m_saved);
        // The saved area is used once; clearing it keeps a later frame from restoring stale
        // pixels.
        m_saved = QImage();
    }
}

void CGif::Stop()
{
    m_bPlaying = false;
    m_clock->Stop();
}

void CGif::Unload()
{
    Stop();
    m_frames.clear();
    m_picture = QImage();
    m_image = QImage();
    m_saved = QImage();
    m_pictureSize = QSize();
    m_paintRect = QRect();
    // Back to white, which a GIF's global colour table may replace on the next load.
    m_background = Qt::white;
    m_bIsGif = false;
    m_bReady = false;
    m_current = 0;
    update();
}

void CGif::SetBkColor(const QColor& color)
{
    m_background = color;
    // Before a load there is no surface to fill, so the colour is only kept for later.
    if (m_bReady) {
        m_image.fill(color);
        update();
    }
}

void CGif::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // A paint rectangle with a width stretches the surface to its size; otherwise the surface is
    // drawn unscaled at the top left.
    if (m_paintRect.width() > 0)
        painter.drawImage(QRect(0, 0, m_paintRect.width(), m_paintRect.height()), m_image);
    else
        painter.drawImage(QPoint(0, 0), m_image);
}
