// Screen capture of a 1080 x 1920 x 32-bpp handset through Debian's adb and
// the simulated handset into a QImage (goal: under 150 ms a round trip), and
// a 400 x 400 region compare (goal: under 10 ms).
#include "iface/adbhostproto.h"
#include "iface/devicestate.h"
#include "iface/ifsadb.h"
#include "iface/ifsvorrax.h"
#include "iface/screenimage.h"
#include "sim/simsupport.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Red is x, green is y and blue is x + y, each cut to a byte, so pixel (300, 10) holds 44, 10, 54
// (300 and 310 wrap past 255); neighbouring pixels therefore differ, and a compare cannot stop
// early on a run of equal bytes.
QImage Gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // RGB888 packs three bytes per pixel with no padding inside the row, so pixel x starts
            // at byte 3 * x of its scan line.
            line[3 * x] = uchar(x);
            line[3 * x + 1] = uchar(y);
            line[3 * x + 2] = uchar(x + y);
        }
    }
    return image;
}

void BM_CaptureFullHdScreenToImage(benchmark::State& state)
{
    QTemporaryDir dir;
    // The gradient saved here becomes the simulated handset's screen, so a failed write skips the
    // benchmark rather than timing a capture of no screen.
    if (!Gradient(1080, 1920).save(dir.filePath("big.png"))) {
        state.SkipWithError("cannot write the screen image");
        return;
    }
    QJsonObject scenario = simsupport::DefaultScenario();
    QJsonArray handsets = scenario["handsets"].toArray();
    // Only the first handset of the default scenario is kept, and only its screen entry is
    // replaced.
    while (handsets.size() > 1)
        handsets.removeLast();
    QJsonObject master = handsets[0].toObject();
    master["screen"] = QJsonObject{{"image", dir.filePath("big.png")}, {"bpp", 32}};
    handsets[0] = master;
    scenario["handsets"] = handsets;

    simsupport::SimulatedHandsets sim;
    if (!sim.Start(simsupport::WriteScenario(scenario, dir.path()), 1)) {
        state.SkipWithError(sim.Error().toUtf8().constData());
        return;
    }
    TempProgramFolder folder;
    // The device-link library is copied into the temporary program folder under the name
    // libvorrax.so before Load, which must return 1.
    QFile library(QStringLiteral(VORRAX_LIBRARY_FILE));
    library.open(QIODevice::ReadOnly);
    folder.write(QStringLiteral("libvorrax.so"), library.readAll());
    CIFSVorrax vorrax;
    if (vorrax.Load() != 1) {
        state.SkipWithError("device-link library");
        return;
    }
    // Buffers are allocated and the master's serial is copied into device slot 0 (at most 260
    // characters) before the channel is created; ADBDestroy, FreeChannelBuffers and Unload undo
    // these after the loop.
    AllocateChannelBuffers();
    CopyTextField(g_DeviceState[0].szSerial, 260, simsupport::SimulatedHandsets::kMasterSerial);
    CIFSAdb links(&vorrax);
    HandsetRequest req;
    req.nCmd = CHANNEL_CREATE_CMD;
    req.nPort = adbhost::ServerPort();
    links.Process(req);

    for (auto _ : state) {
        // A fresh request each round keeps reply fields from the previous capture from carrying
        // over.
        req = HandsetRequest();
        req.nCmd = ADB_SHELL_GET_SCREEN_CMD;
        if (!links.Process(req)) {
            state.SkipWithError("capture failed");
            break;
        }
        screen::Framebuffer fb;
        // The parser gets the reply from its fifth byte on, so the length passed is four less.
        fb.Parse(reinterpret_cast<const unsigned char*>(req.pszReply) + 4, req.nReplyLen - 4);
        QImage image = fb.RegionImage(0, 0, fb.Width(), fb.Height());
        benchmark::DoNotOptimize(image);
    }
    vorrax.m_sVorraxF.ADBDestroy(0);
    FreeChannelBuffers();
    vorrax.Unload();
}
// UseRealTime reports wall-clock time, which includes the wait for the reply, rather than this
// thread's CPU time.
BENCHMARK(BM_CaptureFullHdScreenToImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Compare400Region(benchmark::State& state)
{
    const QImage region = Gradient(400, 400);
    // The copy shares the region's pixels until setPixelColor gives it its own.
    QImage reference = region;
    reference.setPixelColor(399, 399, Qt::white); // the last pixel differs: the whole region is walked
    for (auto _ : state)
        benchmark::DoNotOptimize(screen::RegionMatches(region, reference, 0, 0));
}
BENCHMARK(BM_Compare400Region)->Unit(benchmark::kMillisecond);

} // namespace
