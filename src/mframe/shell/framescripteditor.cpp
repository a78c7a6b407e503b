/*
 * Adapts the document and its run hooks to IScriptEditor: SnapshotLines decodes each stored line
 * of the buffer's snapshot, and the step and line calls pass straight to the hooks.
 */
#include "framescripteditor.h"

#include "common/textcodec.h"
#include "mframe/editor/mframedoc.h"
#include "mframe/editor/scriptrunhooks.h"

QStringList CFrameScriptEditor::SnapshotLines()
{
    QStringList lines;
    for (const QByteArray& line : m_document.GetTextBuffer().SnapshotLines())
        lines << DecodeStoredText(line);
    return lines;
}

int CFrameScriptEditor::OnScriptLine(int line) { return m_hooks.OnScriptLine(line); }
bool CFrameScriptEditor::GetStepFlag() const { return m_hooks.GetStepFlag(); }
void CFrameScriptEditor::SetStepFlag(bool step) { m_hooks.SetStepFlag(step); }
