/*
 * Checks that the engine module found beside the executable creates an engine that evaluates
 * script, passes alert to the given document and reports a thrown error with a line number offset
 * by the starting line. It also checks that a module that is absent, or that lacks the engine's
 * creation symbol, gives no engine and an error saying why.
 */
#include "run/scriptenginemodule.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Document stub with no elements and no values; it only records each alert text in order, so the
// test can see that alert reached the host.
class AlertOnlyDocument : public IScriptDocument {
public:
    bool HasElement(const QString&) const override { return false; }
    bool GetValue(const QString&, QString*) const override { return false; }
    void SetValue(const QString&, const QString&) override {}
    void Click(const QString&, const ScriptCallers&) override {}
    void Alert(const QString& text) override { alerts << text; }
    QStringList alerts;
};

// The program's module, found beside the executable, runs programs and
// reaches the document through alert.
TEST(ScriptEngineModule, TheModuleBesideTheExecutableMakesWorkingEngines)
{
    AlertOnlyDocument document;
    QString error;
    std::unique_ptr<IScriptEngine> engine = CScriptEngineModule::Program().Create(document, &error);
    ASSERT_TRUE(engine) << error.toStdString();
    // The value of the last expression, 3, comes back as a number result, while alert('hi') goes
    // to the document.
    const ScriptResult sum = engine->Evaluate(QStringLiteral("alert('hi'); 1 + 2"), QStringLiteral("page"), 1);
    EXPECT_EQ(sum.kind, ScriptResult::Kind::Number);
    EXPECT_EQ(sum.text, QStringLiteral("3"));
    EXPECT_EQ(document.alerts, QStringList{QStringLiteral("hi")});
    const ScriptResult thrown = engine->Evaluate(QStringLiteral("\n\nnoSuchName()"), QStringLiteral("page"), 10);
    EXPECT_TRUE(thrown.IsError());
    EXPECT_TRUE(thrown.text.contains(QStringLiteral("noSuchName"))) << thrown.text.toStdString();
    EXPECT_EQ(thrown.errorLine, 12);
}

// A module that is missing or is not ours gives no engine and says why.
TEST(ScriptEngineModule, AModuleThatCannotBeLoadedSaysWhy)
{
    // Each case pairs a module path with text the error must contain: the missing file's name, or,
    // for the library at FAKE_GPIB_PATH, the name of the creation symbol.
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {QCoreApplication::applicationDirPath() + QStringLiteral("/no-such-module.so"), "no-such-module.so"},
        {QStringLiteral(FAKE_GPIB_PATH), kCreateScriptEngineSymbol},
    };
    for (const auto& c : cases) {
        CScriptEngineModule module(c.path);
        AlertOnlyDocument document;
        QString error;
        EXPECT_FALSE(module.Create(document, &error)) << c.path.toStdString();
        // Both failures must carry the same prefix before their own reason.
        EXPECT_TRUE(error.startsWith(QStringLiteral("the script engine cannot be loaded: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

} // namespace
