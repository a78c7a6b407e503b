#pragma once
#include "plan/scriptrunner.h"

#include <QPointer>
#include <QString>
#include <mutex>

class CJSParserDlg;
class IScriptEditor;

// Turns the run's script into the run page, writes it as
// "CurScriptRunFile.htm" into the program folder and has the script host
// load it; resumes a paused run and stops a running one. Start and Stop come
// on the execution manager's thread (the device worker's); the lines are the
// snapshot the manager hands over, never the editor's buffer.
class CScrRun : public IScriptRunner {
public:
    CScrRun(CJSParserDlg* host, IScriptEditor* editor, const QString& prefix);

    int Start(const QStringList& lines) override;
    int Stop() override;
    void SetHeader(const QString& header) override;

    // Builds the page of these lines with the prefix and writes it (owner-only,
    // through a temporary file). The page's path, empty when it could not be
    // written.
    static QString WritePage(const QString& prefix, const QStringList& lines);
    static QString PagePath();

private:
    QPointer<CJSParserDlg> m_host;
    IScriptEditor* m_editor;
    mutable std::mutex m_lock;
    QString m_strPrefix;
};
