#pragma once
// A script in the editor's buffer with its real run hooks and the script
// host around them, as the window builds them for a run; the command
// object waits as CScrUserCmd does.
#include "common/apputils.h"
#include "editor/kxtextbuffer.h"
#include "run/jsparserdlg.h"
#include "run/scriptrunhooks.h"
#include "run/userfunctionlib.h"
#include "runfakes.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class BufferHostTest : public ::testing::Test {
protected:
    TempProgramFolder home;
    FakeScrUserCmd cmd;
    FakeFrame frame;
    CKxTextBuffer buffer;
    std::unique_ptr<CScriptRunHooks> hooks;
    std::unique_ptr<CJSParserDlg> dlg;

    void SetUp() override
    {
        cmd.recordCalls = false;
        cmd.onWait = [](int ms) { CAppUtils::WaitWithMessagePump(unsigned(ms)); };
    }
    void TearDown() override { CloseScript(); }
    void CloseScript()
    {
        dlg.reset();
        hooks.reset();
        buffer.ClearAll();
    }
    // `script` (CR LF lines) read into the buffer from its file, with the
    // host that runs it; its boxes go to `box`.
    void OpenScript(const QByteArrayList& script, IRunOutput* output, std::function<void(const QString&)> box)
    {
        CloseScript();
        const QString path = home.file(QStringLiteral("script.kx"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.join("\r\n"));
        file.close();
        ASSERT_TRUE(buffer.LoadFromFile(path, CRLF_MODE_CRLF));
        hooks = std::make_unique<CScriptRunHooks>(&buffer);
        CJSParserDlg::Parts parts;
        parts.cmd = &cmd;
        parts.frame = &frame;
        parts.editor = hooks.get();
        parts.output = output;
        parts.messageBox = std::move(box);
        dlg = std::make_unique<CJSParserDlg>(parts);
    }
    // Starts the buffer's script through the runner, as the execution
    // manager does; 1 when it started.
    int StartRun()
    {
        const QString prefix = UserFunctionLib::ShippedText()
                               + QStringLiteral("<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
        QStringList lines;
        for (const QByteArray& line : buffer.SnapshotLines())
            lines << QString::fromUtf8(line);
        CScrRun run(dlg.get(), hooks.get(), prefix);
        return run.Start(lines);
    }
};
