#pragma once
#include "common/interruptiblewait.h"
#include "run/scriptengine.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// What the page layer takes from a page file: its script elements in order,
// its input elements and the body's onload. Nothing else of HTML matters to
// the script pages.
struct PageScript {
    QString text;      // inline text (empty when src is set)
    QString src;       // the src attribute as written
    bool hasSrc = false;
    int line = 1;      // page line where the element's text starts
};

struct PageInput {
    QString id;        // id, else name
    QString value;
    bool hasValue = false;
};

struct PageDocument {
    QList<PageScript> scripts;
    QList<PageInput> inputs;
    QString onload;
};

namespace PageParser {

PageDocument Parse(const QString& html);

// The file a script src names: local files only. A URL (scheme:...) or a
// source holding '"', '<' or '>' gives an empty text. Relative sources are
// taken from the page's folder; stored paths are resolved as everywhere.
QString ResolveScriptSource(const QString& src, const QString& pageFolder);

} // namespace PageParser

// One loaded page: its own JavaScript engine (from the script engine
// module), its input elements and the minimal document its scripts see
// (getElementById, value, click, getAttribute/setAttribute of "value",
// alert). Lives on the thread that made it (the script engine's); only
// Unload may be called from another thread.
class CScriptPageView : public IScriptDocument {
public:
    // What a script element or the onload failed with: the thrown value's
    // text and the page lines it was thrown at and called from, innermost
    // first (none when the failure is not in the page's own text).
    struct Error {
        QString message;
        QList<int> pageLines;
    };
    struct Callbacks {
        // `pageLines`: the page lines of the calls that lead to the click,
        // innermost first (none outside the page's own text).
        std::function<void(const QString& id, const std::function<QList<int>()>& pageLines)> click;
        std::function<void(const QString& text)> alert;
        // A script element failed.
        std::function<void(const Error& error)> error;
        // Runs around every entry into the engine (true on entry, false on exit).
        std::function<void(bool entering)> callGuard;
    };

    CScriptPageView(PageDocument document, QString pageFolder, Callbacks callbacks);
    ~CScriptPageView() override;

    // Runs the script elements in order, then the onload. An element that
    // fails is reported and the next one still runs. Stops early once the
    // page is unloaded. Without an engine (the module could not be loaded)
    // nothing runs and that is reported as the page's error.
    void Run();

    // Marks the page unloaded, interrupts its engine and ends every wait of
    // its run; any thread.
    void Unload();
    bool IsUnloaded() const { return m_unloaded.load(); }
    // The wait its run installs on its thread: interrupted by Unload.
    const std::shared_ptr<CInterruptibleWait>& RunWait() const { return m_wait; }
    bool HasOnload() const { return !m_document.onload.trimmed().isEmpty(); }
    // What the onload failed with (an empty message when it ran through).
    const Error& OnloadError() const { return m_onloadError; }

    bool HasElement(const QString& id) const override;
    bool GetValue(const QString& id, QString* value) const override;
    void SetValue(const QString& id, const QString& value) override;
    // A command element's click and alert, while the page is loaded.
    void Click(const QString& id, const ScriptCallers& callers) override;
    void Alert(const QString& text) override;

    // Evaluates a script in the page.
    ScriptResult Evaluate(const QString& program, const QString& fileName = QStringLiteral("page"), int line = 1);

private:
    struct Element {
        QString value;
        bool hasValue = false;
    };
    // An empty message when the program ran through.
    Error RunProgram(const QString& program, const QString& fileName, int line);

    PageDocument m_document;
    QString m_folder;
    Callbacks m_callbacks;
    QHash<QString, Element> m_elements;
    std::unique_ptr<IScriptEngine> m_engine; // null when the module could not be loaded
    QString m_engineError;
    Error m_onloadError;
    std::atomic<bool> m_unloaded{false};
    std::shared_ptr<CInterruptibleWait> m_wait = std::make_shared<CInterruptibleWait>();
};
