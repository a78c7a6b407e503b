#pragma once
#include "kxeditview.h"
#include "editor/mframedoc.h"
#include "run/scriptrunhooks.h"

// The editor of the main window: the edit view on the script document's
// buffer, in the document's font. Its run hooks are the script host's
// editor: they stop the script at break points and single steps, and the
// view shows the execution line.
class CScrEditerView : public CKxEditView {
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
    int ColorizeSpan(ScriptColorState& state, int line, int from, int to, std::vector<TEXTBLOCK>* blocks) override
    {
        return ColorizeScriptSpan(state, PeekLine(line), from, to, blocks);
    }

private:
    CMFrameDoc* m_document;
    CScriptRunHooks m_runHooks;
};
