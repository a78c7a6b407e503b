/*
 * Builds the main window's editor on the document's text buffer, with run hooks on that same
 * buffer and the document's font as a monospace font; generated script lines go in as pastes.
 */
#include "screditerview.h"

CScrEditerView::CScrEditerView(CMFrameDoc* document, QWidget* parent)
    : CKxEditView(&document->GetTextBuffer(), parent), m_document(document), m_runHooks(&document->GetTextBuffer())
{
    const EditorFont& editorFont = document->GetEditorFont();
    QFont font(editorFont.faceName);
    font.setStyleHint(QFont::Monospace);
    // A height of zero or less keeps the font's default size.
    if (editorFont.height > 0)
        font.setPixelSize(editorFont.height);
    SetTextFont(font);
}

void CScrEditerView::InsertScriptLine(const QString& text)
{
    if (const auto bytes = EncodeForEdit(text))
        PasteText(CScriptRunHooks::ScriptLineText(*bytes));
}
