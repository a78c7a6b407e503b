#pragma once
#include "common/interruptiblewait.h"

#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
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

class QJSEngine;

// The page elements a command handler reads and writes.
class IPageElements {
public:
    virtual ~IPageElements() = default;
    virtual bool HasElement(const QString& id) const = 0;
    // False when there is no such element or its value was never set.
    virtual bool GetValue(const QString& id, QString* value) const = 0;
    // Nothing happens when there is no such element.
    virtual void SetValue(const QString& id, const QString& value) = 0;
};

class CScriptPageHost;

// One loaded page: its own JavaScript engine, its input elements and the
// minimal document its scripts see (getElementById, value, click,
// getAttribute/setAttribute of "value", alert). Lives on the thread that
// made it (the script engine's); only Unload may be called from another
// thread.
class CScriptPageView : public IPageElements {
public:
    struct Callbacks {
        std::function<void(const QString& id)> click;
        std::function<void(const QString& text)> alert;
        // A script element failed: the message and the page line (0 when unknown).
        std::function<void(const QString& message, int pageLine)> error;
        // Runs around every entry into the engine (true on entry, false on exit).
        std::function<void(bool entering)> callGuard;
    };

    CScriptPageView(PageDocument document, QString pageFolder, Callbacks callbacks);
    ~CScriptPageView() override;

    // Runs the script elements in order, then the onload. An element that
    // fails is reported and the next one still runs. Stops early once the
    // page is unloaded.
    void Run();

    // Marks the page unloaded, interrupts its engine and ends every wait of
    // its run; any thread.
    void Unload();
    bool IsUnloaded() const { return m_unloaded.load(); }
    // The wait its run installs on its thread: interrupted by Unload.
    const std::shared_ptr<CInterruptibleWait>& RunWait() const { return m_wait; }
    bool HasOnload() const { return !m_document.onload.trimmed().isEmpty(); }
    // What the onload failed with (empty when it ran through).
    QString OnloadError() const { return m_onloadError; }

    bool HasElement(const QString& id) const override;
    bool GetValue(const QString& id, QString* value) const override;
    void SetValue(const QString& id, const QString& value) override;

    // Evaluates a script in the page (tests and benchmarks); the result as text.
    QJSValue Evaluate(const QString& program, const QString& fileName = QStringLiteral("page"), int line = 1);

private:
    friend class CScriptPageHost;
    struct Element {
        QString value;
        bool hasValue = false;
    };
    // The error text, empty when the program ran through.
    QString RunProgram(const QString& program, const QString& fileName, int line, int* errorLine);

    PageDocument m_document;
    QString m_folder;
    Callbacks m_callbacks;
    QHash<QString, Element> m_elements;
    std::unique_ptr<QJSEngine> m_engine;
    CScriptPageHost* m_host = nullptr; // owned by the engine's lifetime (deleted with the page)
    QString m_onloadError;
    std::atomic<bool> m_unloaded{false};
    std::shared_ptr<CInterruptibleWait> m_wait = std::make_shared<CInterruptibleWait>();
};

// The one object the page's scripts reach the program through; it stays in
// a closure of the document, so scripts never hold it themselves.
class CScriptPageHost : public QObject {
    Q_OBJECT
public:
    explicit CScriptPageHost(CScriptPageView& page) : m_page(page) {}
    Q_INVOKABLE bool exists(const QString& id) const { return m_page.HasElement(id); }
    Q_INVOKABLE bool hasValue(const QString& id) const { return m_page.GetValue(id, nullptr); }
    Q_INVOKABLE QString value(const QString& id) const; // "" when unset
    Q_INVOKABLE void setValue(const QString& id, const QString& value) { m_page.SetValue(id, value); }
    Q_INVOKABLE void click(const QString& id);
    Q_INVOKABLE void alert(const QString& text);

private:
    CScriptPageView& m_page;
};
