#pragma once
#include "ptyfixture.h"
#include "terminal/sorbequintdlg.h"
#include <QPushButton>
#include "common/profilefile.h"
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

// The terminal window on a temporary profile, its message boxes recorded,
// with a pseudo-terminal as the device.
struct TerminalWindow
{
    QTemporaryDir dir;
    PtyPeer peer;
    std::unique_ptr<CProfileFile> profileFile;
    QSettings* profile = nullptr;
    std::unique_ptr<CSorbequintDlg> dialog;
    QStringList messages;
    std::atomic<int> clockMs{1000}; // read on the port's reader thread too

    TerminalWindow()
    {
        // The filter file lives in the user's configuration folder: a
        // temporary one here.
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        profileFile = std::make_unique<CProfileFile>(dir.filePath("Sorbequint.ini"));
        profile = &profileFile->Settings();
    }
    ~TerminalWindow() { Close(); }

    // Opens the window on `port` (the pseudo-terminal when empty) and waits
    // for the first connect to be done.
    void Open(const QString& port = QString())
    {
        if (!profile->contains("Connection/Port") || !port.isEmpty())
            profile->setValue("Connection/Port", port.isEmpty() ? peer.Device() : port);
        OpenAsStored();
    }
    void OpenAsStored()
    {
        messages.clear();
        dialog = std::make_unique<CSorbequintDlg>(*profileFile, [this] { return clockMs.load(); });
        dialog->SetMessageBoxHook([this](const QString& text, const QString& title) {
            messages << (title.isEmpty() ? text : title + ": " + text);
        });
        dialog->show();
        WaitUntil([this] { return dialog->IsConnected() || !messages.isEmpty(); }, 20000);
        // Active, as the window the user works in (the pages' focus depends
        // on it), after the filter dialog came up.
        QCoreApplication::processEvents();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get(), 5000));
    }
    void Close()
    {
        if (dialog)
            dialog->close();
        dialog.reset();
    }
    QPushButton* Button(const QString& text) const
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // The main page's lines as text.
    QStringList MainLines() const
    {
        return dialog->MainPage()->Lines().Read([](const LineStore::Lines& lines) {
            QStringList out;
            for (const TextLine& l : lines)
                out << l.text;
            return out;
        });
    }
};
