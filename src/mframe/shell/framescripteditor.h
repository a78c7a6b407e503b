#pragma once
#include "run/runinterfaces.h"

class CMFrameDoc;
class CScriptRunHooks;

// The script editor as the script host sees it: the document's lines and
// the editor's run hooks.
class CFrameScriptEditor : public IScriptEditor {
public:
    CFrameScriptEditor(CMFrameDoc& document, CScriptRunHooks& hooks) : m_document(document), m_hooks(hooks) {}

    QStringList SnapshotLines() override;
    int OnScriptLine(int line) override;
    bool GetStepFlag() const override;
    void SetStepFlag(bool step) override;

private:
    CMFrameDoc& m_document;
    CScriptRunHooks& m_hooks;
};
