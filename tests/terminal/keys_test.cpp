/*
 * Table-driven checks of two conversions: a key code with its text into the bytes to send, and a
 * port name into a device path, looked up through an INI profile made for the test.
 */
#include "terminal/keybytes.h"
#include "terminal/portname.h"
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(KeysToBytes, Table)
{
    struct
    {
        int key;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {Qt::Key_A, "a", "a"},
        {Qt::Key_B, "B", "B"},
        {Qt::Key_Backspace, "\b", "\x7f"},
        {Qt::Key_Return, "\r", "\r"},
        {Qt::Key_Enter, "\r", "\r"},
        {Qt::Key_Escape, "\x1b", "\x1b"},
        {Qt::Key_Tab, "\t", "\t"},
        {Qt::Key_D, "\x04", "\x04"}, // Ctrl+D
        {Qt::Key_unknown, QString::fromUtf8("\xea\xb0\x80"), "\xea\xb0\x80"},
        {Qt::Key_Shift, "", ""},
        {Qt::Key_F7, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyToBytes(c.key, c.text), c.bytes) << c.key;
}

TEST(PortNames, ComNumbersMapThroughTheTerminalsOwnSettings)
{
    QTemporaryDir dir;
    // The profile lives in a temporary folder, so no real settings are read or changed.
    QSettings profile(dir.filePath("Sorbequint.ini"), QSettings::IniFormat);
    profile.setValue("COM PORTS/COM5", "/dev/ttyUSB0");
    struct
    {
        QString name;
        QString device;
    } cases[] = {
        {"COM5", "/dev/ttyUSB0"},
        {"com5", "/dev/ttyUSB0"},
        {"COM1", "/dev/ttyS0"},
        {"COM12", "/dev/ttyS11"},
        {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"COM0", "COM0"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalPortDevice(c.name, profile), c.device) << c.name.toStdString();
}

} // namespace
