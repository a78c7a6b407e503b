// Screen capture with its options (pixel, save, compare, crop) and the
// device log dump.
#include "iface/adbhostproto.h"
#include "iface/channelreply.h"
#include "iface/devicestate.h"
#include "iface/ifsadb.h"
#include "iface/ifslog.h"
#include "iface/ifsvorrax.h"
#include "iface/screenimage.h"

#include "common/apputils.h"
#include "common/consoletrace.h"
#include "common/mframeoption.h"
#include "common/processlauncher.h"
#include "output/outputwnd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstring>

namespace {

// Reads the fixed-size name field up to its first NUL or its full size, so a name that fills the
// field without a terminator still ends inside the array.
QString ImageName(const HandsetRequest& req)
{
    return QString::fromUtf8(req.szImageName, int(strnlen(req.szImageName, sizeof req.szImageName)));
}

} // namespace

// Counts as captured only when the wait succeeds and the channel buffer holds more than the 4
// leading bytes that SetAdbGetScreen skips, so a 4-byte answer carries no frame.
int CIFSAdb::CaptureOnce(int socId)
{
    ConsoleTrace("SetAdbGetScreen Send \n");
    const int result = SendAndWait(socId, ADB_SHELL_GET_SCREEN_CMD, adbhost::FrameRequest("framebuffer:"),
                                   ReplyTimeout(ADB_SHELL_GET_SCREEN_CMD));
    return result && channelreply::BufferLength(socId) > 4 ? 1 : 0;
}

int CIFSAdb::SetAdbGetScreen(HandsetRequest& req)
{
    const int socId = req.nSocId;
    int captured = CaptureOnce(socId);
    if (!captured) {
        // The server closes the connection after a framebuffer answer, so
        // the second try needs a fresh link switched to the device.
        CloseLink(socId);
        // Short-circuits in order: when Reopen or SetAdbTransport fails, no second capture is
        // tried.
        captured = Reopen(socId) && SetAdbTransport(socId) && CaptureOnce(socId);
    }
    // Closes on success too; the answer is already held in the channel buffer.
    CloseLink(socId);
    if (!captured) {
        ConsoleTrace("SetAdbGetScreen Send Fail\n");
        return 0;
    }
    ChannelBuffer& b = g_ChannelBuffer[socId];
    // The reply fields point at the channel buffer itself, including its 4 leading bytes, rather
    // than at a copy.
    req.pszReply = reinterpret_cast<const char*>(b.pData);
    req.nReplyLen = b.nLength;
    // The frame starts after the 4 leading bytes: an nLength of 1000 gives 996 bytes from pData +
    // 4.
    unsigned char* data = b.pData + 4;
    const int length = b.nLength - 4;
    DeviceState& d = g_DeviceState[channelreply::DeviceOf(socId)];
    // A shorter answer leaves sFbHeader and the stored screen size as they were; header words 3
    // and 4 are taken as width and height.
    if (length >= screen::kHeaderBytes) {
        screen::HeaderWords(data, d.sFbHeader);
        d.nScreenW = d.sFbHeader[3];
        d.nScreenH = d.sFbHeader[4];
    }
    // With no option set the capture alone succeeds with 1; otherwise the option's result is the
    // request's result.
    return ApplyScreenOptions(req, data, length);
}

// Only the first set flag is applied, in the order pixel, save, compare, crop; any later flags are
// ignored.
int CIFSAdb::ApplyScreenOptions(HandsetRequest& req, const unsigned char* data, int length)
{
    if (req.bGetPixel)
        return ReadPixel(req, data, length);
    if (req.bSaveImage)
        return SaveRegionImage(req, data, length);
    if (req.bCompareImage)
        return CompareRegionImage(req, data, length);
    if (req.bCropImage)
        return CropRegion(req, const_cast<unsigned char*>(data), length);
    return 1;
}

// Returns 0 and leaves the colour fields untouched when the frame does not parse or the point is
// off the screen.
int CIFSAdb::ReadPixel(HandsetRequest& req, const unsigned char* data, int length)
{
    screen::Framebuffer fb;
    if (!fb.Parse(data, length) || !fb.Contains(req.nX, req.nY))
        return 0;
    fb.Pixel(req.nX, req.nY, &req.byRed, &req.byGreen, &req.byBlue);
    return 1;
}

// Returns 0 only for a frame that does not parse; every other early exit logs its reason and
// returns 1.
int CIFSAdb::SaveRegionImage(HandsetRequest& req, const unsigned char* data, int length)
{
    screen::Framebuffer fb;
    if (!fb.Parse(data, length))
        return 0;
    // The screen was captured: that is the answer. A region that cannot be
    // saved is written to the log and leaves the answer as it is.
    const QString name = ImageName(req);
    const auto notSaved = [&](const QString& why) {
        IfsAddLogLine(QStringLiteral("Screen image %1 not saved: %2").arg(name, why));
        return 1;
    };
    if (!screen::IsPlainImageName(name))
        return notSaved(QStringLiteral("the name leaves the log folder"));
    if (!fb.ContainsRegion(req.nLeft, req.nTop, req.nWidth, req.nHeight))
        return notSaved(QStringLiteral("the region %1,%2 %3x%4 is not on the %5x%6 screen")
                            .arg(req.nLeft).arg(req.nTop).arg(req.nWidth).arg(req.nHeight)
                            .arg(fb.Width()).arg(fb.Height()));
    // The current run's log folder; before any run the log folder itself.
    // Either is made when it is not there yet.
    QString folder = COutputWnd::GetCurrentFolder();
    if (folder.isEmpty())
        folder = CAppUtils::GetLogFolder();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return notSaved(QStringLiteral("the log folder cannot be made"));
    const QString path = screen::ImageFile(folder, name);
    const QImage image = fb.RegionImage(req.nLeft, req.nTop, req.nWidth, req.nHeight);
    if (!image.save(path, "PNG"))
        return notSaved(QStringLiteral("the file cannot be written"));
    return 1;
}

int CIFSAdb::CompareRegionImage(HandsetRequest& req, const unsigned char* data, int length)
{
    // Cleared first, so every early return reports "not the same" while the request itself still
    // returns 1.
    req.bImageSame = 0;
    // Both tolerances come from the options and are passed unchanged to RegionMatches.
    const int rgbRange = g_MFrameOption.GetInt(OPT_RGB_ERROR_RANGE);
    const int pixelRange = g_MFrameOption.GetInt(OPT_PIXEL_ERROR_RANGE);
    screen::Framebuffer fb;
    const QString name = ImageName(req);
    if (!fb.Parse(data, length) || !fb.ContainsRegion(req.nLeft, req.nTop, req.nWidth, req.nHeight) ||
        !screen::IsPlainImageName(name))
        return 1;
    const QString path = screen::ImageFile(CAppUtils::GetImageSourceFolder(), name);
    QImage reference;
    // A missing path, a folder or a file that does not load as an image all end here as "not the
    // same".
    if (!QFileInfo(path).isFile() || !reference.load(path))
        return 1;
    const QImage region = fb.RegionImage(req.nLeft, req.nTop, req.nWidth, req.nHeight);
    req.bImageSame = screen::RegionMatches(region, reference, rgbRange, pixelRange) ? 1 : 0;
    ConsoleTrace("IMAGE COMPARE : %d path=[%s]\n", req.bImageSame, req.szImageName);
    return 1;
}

// Unlike save and compare, a frame that does not parse or a region off the screen fails the
// request with 0.
int CIFSAdb::CropRegion(HandsetRequest& req, unsigned char* data, int length)
{
    screen::Framebuffer fb;
    if (!fb.Parse(data, length) || !fb.ContainsRegion(req.nLeft, req.nTop, req.nWidth, req.nHeight))
        return 0;
    const QByteArray block = fb.Region(req.nLeft, req.nTop, req.nWidth, req.nHeight);
    // The block goes over the start of the reply data; the block is never
    // longer than the data it was gathered from.
    std::memcpy(data, block.constData(), size_t(block.size()));
    return 1;
}

namespace {

// The nine collections of a device log dump: the adb arguments after
// "-s <serial>", and the file that takes a shell command's output (empty
// for pulls, whose last argument is the target folder).
struct DumpStep {
    QStringList args;
    QString outputFile;
};

// Shell steps write into a file directly in the folder; pull steps target the folder plus the
// remote path, which lands in the subfolders DumpDeviceLogs makes first.
QList<DumpStep> DumpSteps(const QString& folder)
{
    const auto shell = [&](const char* command, const char* file) {
        return DumpStep{{QStringLiteral("shell"), QLatin1String(command)}, folder + QLatin1Char('/') + QLatin1String(file)};
    };
    const auto pull = [&](const char* remote, const char* local) {
        // The local part starts with a slash, so "/data/anr" goes to "<folder>/data/anr".
        return DumpStep{{QStringLiteral("pull"), QLatin1String(remote), folder + QLatin1String(local)}, QString()};
    };
    return {shell("bugreport", "bugreport.txt"),
            shell("dmesg", "dmesg.txt"),
            pull("/data/tombstones", "/data/tombstones"),
            pull("/data/system/dropbox", "/data/system/dropbox"),
            pull("/data/anr", "/data/anr"),
            pull("/data/logs", "/data/logs"),
            shell("ps", "process_status.txt"),
            shell("dumpstate", "dump_device.txt"),
            shell("dumpsys", "dump_sys.txt")};
}

} // namespace

// Makes the dump root and its four pull folders, then runs each step as "adb -s <serial> ..." in
// list order; any folder that cannot be made, any step that does not finish, or any output file
// not fully written ends the dump with 0.
int CIFSAdb::DumpDeviceLogs(HandsetRequest& req)
{
    const int device = channelreply::DeviceOf(req.nSocId);
    const QString folder =
        CAppUtils::GetDumpFolder() + QLatin1Char('/') + screen::DumpFolderName(device, DumpClockNow());
    for (const char* sub : {"", "/data/tombstones", "/data/system/dropbox", "/data/anr", "/data/logs"})
        if (!QDir().mkpath(folder + QLatin1String(sub)))
            return 0;

    const QString serial = QString::fromUtf8(Serial(req.nSocId));
    // One deadline covers all nine steps, so each step gets only what the earlier ones left.
    QDeadlineTimer deadline(ReplyTimeout(GET_ERR_DUMP_CMD));
    for (const DumpStep& step : DumpSteps(folder)) {
        ProcessOptions options;
        // Once the deadline has passed, each later step still gets at least 1 ms; with a 60000 ms
        // budget and a first step of 45000 ms, the second gets about 15000 ms.
        options.timeoutMs = int(qMax<qint64>(deadline.remainingTime(), 1));
        options.captureOutput = !step.outputFile.isEmpty();
        // 256 << 20 is 268435456 bytes of output kept per step.
        options.maxOutput = qsizetype(256) << 20;
        const ProcessResult run =
            RunProgram(CAppUtils::AdbProgram(), QStringList{"-s", serial} + step.args, options);
        if (!run.finished)
            return 0; // the dump did not end within its time
        if (!step.outputFile.isEmpty()) {
            QFile out(step.outputFile);
            // Truncate replaces any earlier file of the same name; a short write counts as a
            // failure.
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(run.output) != run.output.size())
                return 0;
        }
    }
    return 1;
}
