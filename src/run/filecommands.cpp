// Screen image commands and the file, adb and modem commands.
#include "run/commandops.h"

#include "iface/screenimage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace CommandOps {
namespace {

using K = ReplyKind;
using Cmd = IScrUserCmd;

// The request's name field holds at most 259 characters.
constexpr int kMaxImageName = 259;

// An image name stays inside its folder (the run-log folder for saves, the
// plan's image folder for references): no absolute path, no ".." part.
bool IsSafeImageName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxImageName)
        return false;
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(path) || path.startsWith(QLatin1Char('/'))
        || (path.size() >= 2 && path[1] == QLatin1Char(':')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

CommandAnswer GetPixelOp(CommandCall& c)
{
    const int colour = c.services.cmd->GetPixel(c.device, c.Int(0), c.Int(1));
    return CommandAnswer::Text(QString::asprintf("0x%08x", unsigned(colour)));
}

// A save counts only when the image is in the run-log folder afterwards:
// the capture can succeed while the file cannot be written. The check looks
// at the file the save wrote, by the same name rule.
CommandAnswer SaveImageOp(CommandCall& c)
{
    const QString name = c.Text(4);
    if (!IsSafeImageName(name))
        return AnswerOf(0);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    int saved = c.services.cmd->SaveImage(c.device, c.Int(0), c.Int(1), c.Int(2), c.Int(3), name);
    const QString folder = c.services.output ? c.services.output->CurrentFolder() : QString();
    if (saved && !folder.isEmpty()) {
        const QFileInfo file(screen::ImageFile(folder, name));
        saved = file.isFile() && file.lastModified() >= before ? 1 : 0;
    }
    return AnswerOf(saved);
}

CommandAnswer ImageCompareOp(CommandCall& c)
{
    const QString name = c.Text(4);
    if (!IsSafeImageName(name))
        return AnswerOf(0);
    return AnswerOf(c.services.cmd->ImageCompare(c.device, c.Int(0), c.Int(1), c.Int(2), c.Int(3), name));
}

CommandAnswer DeletePathOp(CommandCall& c)
{
    return AnswerOf(c.services.cmd->DeletePath(c.device, c.Text(0), SortsFromTrue(c.Text(1))));
}

CommandAnswer SetErrDumpOp(CommandCall& c)
{
    c.services.cmd->SetErrDump(c.device);
    return CommandAnswer::Nothing();
}

CommandAnswer AtCommandOp(CommandCall& c)
{
    c.services.cmd->AtCommand(c.device, c.Text(0));
    return CommandAnswer::Nothing();
}

CommandRow Adb(const char* id, int fields, char separator, int code, CommandOp op)
{
    return Separator(HandsetRow(id, fields, nullptr, K::None, code, op), separator);
}

} // namespace

std::vector<CommandRow> FileRows()
{
    return {
        Result(HandsetRow("GetPixel", 2, "retGetPixel", K::Text, 131, GetPixelOp), RecordResult::Reply),
        HandsetRow("SaveImage", 5, nullptr, K::None, 132, SaveImageOp),
        HandsetRow("ImageCompare", 5, "retImageCompare", K::Number, 133, ImageCompareOp),
        HandsetRow("SubImage", 4, nullptr, K::None, 134, WithDevice<&Cmd::SubImage>),

        Adb("AdbPush", 2, ',', 201, WithDevice<&Cmd::AdbPush>),
        Adb("AdbPull", 2, ',', 202, WithDevice<&Cmd::AdbPull>),
        Adb("AdbInstall", 1, ',', 203, WithDevice<&Cmd::AdbInstall>),
        Adb("AdbUninstall", 1, '|', 204, WithDevice<&Cmd::AdbUninstall>),
        HandsetRow("AdbShell", 1, "retAdbShell", K::Text, 205, WithDevice<&Cmd::AdbShell>),
        HandsetRow("PathExist", 1, "retPathExist", K::Number, 206, WithDevice<&Cmd::PathExist>),
        HandsetRow("CreateDirectory", 1, "retCreateDirectory", K::Number, 207, WithDevice<&Cmd::CreateDirectory>),
        HandsetRow("DeletePath", 2, "retDeletePath", K::Number, 208, DeletePathOp),
        Result(Level(DeviceOnlyRow("SetErrDump", nullptr, K::None, 210, SetErrDumpOp), 2), RecordResult::Empty),
        Result(Params(OnDevice(Level(HandsetRow("AtCommand", 1, nullptr, K::None, 231, AtCommandOp), 2),
                               RecordDevice::Common),
                      RecordParams::WithDevice),
               RecordResult::Empty),
        HandsetRow("GetFileNum", 1, "retGetFileNum", K::Text, 60, WithDevice<&Cmd::GetFileNum>),
    };
}

} // namespace CommandOps
