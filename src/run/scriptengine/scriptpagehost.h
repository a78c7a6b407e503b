#pragma once
#include "run/scriptengine.h"

#include <QObject>
#include <QString>

// The one object the page's scripts reach the program through; it stays in
// a closure of the document, so scripts never hold it themselves.
class CScriptPageHost : public QObject {
    Q_OBJECT
public:
    explicit CScriptPageHost(IScriptDocument& document) : m_document(document) {}
    // Where the engine says which calls lead to a click.
    void SetCallers(ScriptCallers callers) { m_callers = std::move(callers); }
    Q_INVOKABLE bool exists(const QString& id) const { return m_document.HasElement(id); }
    Q_INVOKABLE bool hasValue(const QString& id) const { return m_document.GetValue(id, nullptr); }
    Q_INVOKABLE QString value(const QString& id) const // "" when unset
    {
        QString text;
        m_document.GetValue(id, &text);
        return text;
    }
    Q_INVOKABLE void setValue(const QString& id, const QString& value) { m_document.SetValue(id, value); }
    Q_INVOKABLE void click(const QString& id) { m_document.Click(id, m_callers); }
    Q_INVOKABLE void alert(const QString& text) { m_document.Alert(text); }

private:
    IScriptDocument& m_document;
    ScriptCallers m_callers;
};
