#pragma once
#include "run/scriptrunner.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <mutex>

// The run page: a fixed head that leaves a script element open, the
// user-function header, the converted script and a fixed tail with the hidden
// inputs the header does not create and the body that calls main() on load.
namespace ScriptPage {

QString Head();
QString Tail();
// The ids of the hidden inputs of the tail, in page order.
const QStringList& TailInputIds();

// The script lines (line ends removed) as the body of the page: each plain
// statement gets its line report, alert becomes AlertCommand, and the call
// of ToolQuit closes the last block.
QString BuildBody(const QStringList& lines);

// Replaces alert as a whole word outside string literals.
QString ReplaceAlert(const QString& line);

QString Compose(const QString& prefix, const QString& body);

} // namespace ScriptPage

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
