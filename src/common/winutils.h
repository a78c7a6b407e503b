#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// Conversions between bytes and text for the LoRa side, and small system
// and adb helpers. No state: users make one on the stack for each call.
class CWinUtils {
public:
    CWinUtils() = default;
    virtual ~CWinUtils() = default;

    // "%02X" per byte, blank-separated, "\r\n" after the bytes whose index is
    // a positive multiple of `lineLength` (when > 0); reverse 1 walks from
    // the last byte to the first.
    QString BytesToHexString(const unsigned char* bytes, int length, int lineLength, int reverse);
    QString ByteToHex(unsigned char byte);
    uint32_t ReadUInt32(const unsigned char* bytes);
    // Parses hexadecimal text (blanks and tabs ignored, any other non-hex
    // character counting as 0) into at most `size` bytes, never writing
    // beyond them. Answers the number of whole bytes read. Forward: all
    // `size` output bytes are written in reading order (an odd last digit
    // stays the low half of the next byte); reverse: the counted bytes are
    // written last first.
    int HexStringToBytes(const char* text, unsigned char* output, int size, int reverse);
    int HexStringToBytes(const QString& text, unsigned char* output, int size, int reverse);
    // Appends "%02X " per byte ("%02X" for the last) to the NUL-terminated
    // text already in `text`, which must have room for 3 × length more.
    void BytesToHexText(const unsigned char* bytes, char* text, int length);

    // Folders and paths.
    int IsWow64();
    QString GetModuleFolder();
    QString GetAdbArchFolder();
    QString GetImagesFolder();
    QString GetBackupFolder();
    QString GetAppsFolder();
    QString GetRxPktLogFolder();
    QString GetParentPath(const QString& path);
    QString GetPathFileName(const QString& path);
    QString GetFileExtension(const QString& path);
    int HasPeriod(const QString& text);
    int SplitPath(const QString& path, QStringList& parts);
    int GetParentPaths(const QString& path, QStringList& parents);
    int CompareFileNames(const QString& a, const QString& b);
    // "%d.%d.%d.%d"; files carry no version block here, so any file but the
    // program itself answers 1.0.0.0.
    QString GetFileVersion(const QString& path = QString());

    // Processes. RunHidden answers 0 when the program ended within the
    // time, kWaitTimeout when it still runs (it is left running) and
    // kWaitFailed when it could not start.
    static constexpr int kWaitTimeout = 258;
    static constexpr int kWaitFailed = -1;
    int RunHidden(const QString& program, const QStringList& args, int timeoutMs);
    int RunShown(const QString& program);
    // Runs adb with its output read while it runs (bounded to 30 s): the
    // text, "Success" when it printed nothing, "" when the text contains
    // "not found" or adb could not start.
    QString RunAdbCapture(const QStringList& args);
    int RunAdbPullFile(const QString& remotePath, const QString& localPath);
    int RunAdbRemove(const QString& path);
    // 1 when the handset's "ls" of the path's parent folder lists its name.
    int IsHandsetFileExist(const QString& handsetPath);

    // low + a pseudo-random number below (high - low); low when high <= low.
    int RandomInRange(int low, int high);
    // The whole file; `ok` false when it cannot be read.
    QByteArray ReadWholeFile(const QString& path, bool* ok = nullptr);
};

// The text as one word for a handset's POSIX shell.
QString QuoteForShell(const QString& text);
