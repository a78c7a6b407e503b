#pragma once
#include "kxeditview.h"
#include "mframe/editor/mframedoc.h"
#include "mframe/editor/scriptrunhooks.h"
#include "run/runinterfaces.h"

// The editor of the main window: the edit view on the script document's
// buffer, in the document's font. It is the script host's editor: the run
// page is built from its lines (decoded as the view shows them), and the
// per-line hook stops the script at break points and single steps, showing
// the execution line.
class CScrEditerView : public CKxEditView, public IScriptEditor {
    Q_OBJECT
public:
    explicit CScrEditerView(CMFrameDoc* document, QWidget* parent = nullptr);

    CMFrameDoc* GetDocument() const { return m_document; }
    // The frame gives the hooks what they need of the device worker (SetDeviceHooks).
    CScriptRunHooks& GetRunHooks() { return m_runHooks; }

    // One generated script line from the object or property pane, put in at
    // the cursor as one "Paste" step (its line breaks removed, CR LF added).
    void InsertScriptLine(const QString& text);

    // JavaScript colouring with the script commands as keywords.
    int ColorizeLine(int cookie, int line, std::vector<TEXTBLOCK>* blocks) override
    {
        return ColorizeScriptLine(cookie, GetLine(line), blocks);
    }

    // IScriptEditor
    QStringList SnapshotLines() override;
    int OnScriptLine(int line) override { return m_runHooks.OnScriptLine(line); }
    bool GetStepFlag() const override { return m_runHooks.GetStepFlag(); }
    void SetStepFlag(bool step) override { m_runHooks.SetStepFlag(step); }

private:
    CMFrameDoc* m_document;
    CScriptRunHooks m_runHooks;
};
