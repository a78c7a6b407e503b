// Plan files: load into a tree, edit by name chains, save check states.
#include "memorytree.h"
#include "common/messagebox.h"
#include "common/scriptreadings.h"
#include "plan/planfile.h"
#include "support/tempprogramfolder.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// A plan as the Windows tool wrote it, with a comment and a foreign element
// between the suites and the same suite name in two branches.
const QByteArray kPlan =
    "<TestPlan name=\"Phone\" loop=\"2\" checked=\"4\">\r\n"
    "  <TestSuite name=\"Call\" checked=\"1\" loop=\"1\">\r\n"
    "    <TestCase name=\"Dial(2)\" path=\"SCRIPTS\\DIAL.KX\" checked=\"1\" loop=\"3\"/>\r\n"
    "    <TestSuite name=\"Common\" checked=\"0\" loop=\"1\">\r\n"
    "      <TestCase name=\"Reset\" path=\"..\\Shared\\Reset.kx\" checked=\"0\" loop=\"1\"/>\r\n"
    "    </TestSuite>\r\n"
    "  </TestSuite>\r\n"
    "  <!-- a note -->\r\n"
    "  <Notes text=\"ignored\"/>\r\n"
    "  <TestSuite name=\"Sms\" checked=\"4\" loop=\"1\">\r\n"
    "    <TestSuite name=\"Common\" checked=\"1\" loop=\"1\">\r\n"
    "      <TestCase name=\"Reset\" checked=\"1\" loop=\"1\"/>\r\n"
    "    </TestSuite>\r\n"
    "    <TestCase name=\"Bare\"/>\r\n"
    "  </TestSuite>\r\n"
    "</TestPlan>\r\n";

class PlanFileTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder holding kPlan as "Plan.Plan" and a CPlanFile pointed at it;
    // SetUp does not load, so tests that need the tree call Load themselves, and tests that only
    // edit work on the file alone.
    void SetUp() override
    {
        dir.write("Plan.Plan", kPlan);
        plan.SetFile(dir.file("Plan.Plan"));
    }
    // Item text is the element's name followed by its loop value in parentheses, e.g. "Dial(2)
    // (3)" for the case with loop="3".
    QString text(CCheckTree::Item item) const { return tree.ItemText(item); }
    // The item's data is unpacked as PlanItemInfo, which carries the raw name, the loop string and
    // the index that CasePath turns back into the case's path.
    PlanItemInfo info(CCheckTree::Item item) const { return tree.ItemData(item).value<PlanItemInfo>(); }

    TempProgramFolder dir;
    CPlanFile plan;
    MemoryTree tree;
};

// The template is written under its own file name, so the fixture's plan stays untouched; it must
// load as a single checked root with no children.
TEST_F(PlanFileTest, TemplateLoadsAsOneCheckedRoot)
{
    dir.write("PLAN.Plan", CPlanFile::Template());
    // The template's size is pinned, so any change to its text shows up here.
    EXPECT_EQ(CPlanFile::Template().size(), 62);
    CPlanFile fresh;
    fresh.SetFile(dir.file("PLAN.Plan"));
    ASSERT_EQ(fresh.Load(tree), 1);
    // Item 0 stands for the top of the MemoryTree; the plan element is its only child.
    ASSERT_EQ(tree.Children(0).size(), 1);
    const auto root = tree.Children(0).first();
    EXPECT_EQ(text(root), "PlanTest (1)");
    EXPECT_EQ(tree.GetCheckState(root), 1);
    EXPECT_TRUE(tree.Children(root).isEmpty());
}

TEST_F(PlanFileTest, LoadBuildsItemsWithNamesLoopsAndCasePaths)
{
    ASSERT_EQ(plan.Load(tree), 1);
    EXPECT_EQ(plan.PlanName(), "Phone");
    const auto root = tree.Children(0).first();
    ASSERT_EQ(tree.Children(root).size(), 2); // comment and foreign element skipped
    const auto call = tree.child(root, 0);
    const auto dial = tree.child(call, 0);
    EXPECT_EQ(text(dial), "Dial(2) (3)");
    EXPECT_EQ(info(dial).name, "Dial(2)"); // the name survives a "(" in it
    EXPECT_EQ(info(dial).loop, "3");
    EXPECT_EQ(plan.CasePath(info(dial).casePathIndex), "SCRIPTS\\DIAL.KX");
    EXPECT_EQ(MemoryTree::get(dial).image, 2);
    EXPECT_TRUE(MemoryTree::get(call).expanded);

    const auto sms = tree.child(root, 1);
    // Sms keeps the checked="4" read from the file rather than a state worked out from its
    // children.
    EXPECT_EQ(tree.GetCheckState(sms), 4);
    const auto bare = tree.child(sms, 1);
    // A case with no loop, path or checked attribute gets an empty loop part ("Bare ()"), check
    // state 0 and an empty case path.
    EXPECT_EQ(text(bare), "Bare ()");
    EXPECT_EQ(tree.GetCheckState(bare), 0);
    EXPECT_EQ(plan.CasePath(info(bare).casePathIndex), "");
    // PathOf gives the chain of names from the plan down to the item, the same form that
    // WriteAttribute, GetCasePath, AddItem and DeleteItem take.
    EXPECT_EQ(CPlanFile::PathOf(tree, tree.child(tree.child(sms, 0), 0)), QStringList({"Phone", "Sms", "Common", "Reset"}));
}

// A name chain picks one element level by level, so the "Reset" under Sms/Common is edited while
// the equally named one under Call/Common keeps its loop and path.
TEST_F(PlanFileTest, SameNamesInOtherBranchesAreLeftAlone)
{
    // Edits go straight to the file; no Load is needed first.
    ASSERT_EQ(plan.WriteAttribute({"Phone", "Sms", "Common", "Reset"}, "loop", "7"), 1);
    QString path = "unchanged";
    // GetCasePath answers 1 and fills path only when the chain resolves; the miss below answers 0
    // and leaves path as it was.
    EXPECT_EQ(plan.GetCasePath({"Phone", "Call", "Common", "Reset"}, path), 1);
    EXPECT_EQ(path, "..\\Shared\\Reset.kx");
    const QByteArray after = dir.read("Plan.Plan");
    // Only the edited value changed; the file's own "/>" form stays.
    EXPECT_TRUE(after.contains("      <TestCase name=\"Reset\" checked=\"1\" loop=\"7\"/>\r\n"));
    EXPECT_TRUE(after.contains("<TestCase name=\"Reset\" path=\"..\\Shared\\Reset.kx\" checked=\"0\" loop=\"1\"/>"));

    path = "unchanged";
    EXPECT_EQ(plan.GetCasePath({"Phone", "Nope"}, path), 0);
    EXPECT_EQ(path, "unchanged");
    // A one-name chain addresses the plan element itself, and the new loop value replaces the old
    // one in place, keeping the start tag's attribute order.
    EXPECT_EQ(plan.WriteAttribute({"Phone"}, "loop", "9"), 1);
    EXPECT_TRUE(dir.read("Plan.Plan").startsWith("<TestPlan name=\"Phone\" loop=\"9\""));
}

TEST_F(PlanFileTest, SaveCheckStatesPairsOnlySuitesAndCases)
{
    ASSERT_EQ(plan.Load(tree), 1);
    const auto root = tree.Children(0).first();
    const auto sms = tree.child(root, 1);
    // Toggling the partial suite checks it and everything under it, so "Bare", which had no
    // checked attribute, must gain one.
    tree.ToggleCheck(sms); // partial -> checked, down to "Bare"
    ASSERT_EQ(plan.SaveCheckStates(tree), 1);

    MemoryTree reloaded;
    CPlanFile again;
    again.SetFile(dir.file("Plan.Plan"));
    ASSERT_EQ(again.Load(reloaded), 1);
    const auto r = reloaded.Children(0).first();
    EXPECT_EQ(reloaded.GetCheckState(r), 1); // both suites checked now
    EXPECT_EQ(reloaded.GetCheckState(reloaded.child(r, 1)), 1);
    EXPECT_EQ(reloaded.GetCheckState(reloaded.child(reloaded.child(r, 1), 1)), 1); // "Bare"
    EXPECT_EQ(reloaded.GetCheckState(reloaded.child(reloaded.child(r, 0), 1)), 0); // Call/Common untouched
    // The comment and the foreign element between the suites survive the save byte for byte.
    EXPECT_TRUE(dir.read("Plan.Plan").contains("  <!-- a note -->\r\n  <Notes text=\"ignored\"/>\r\n"));
    // The untouched branch keeps its bytes; only "Bare" gains its state.
    const QByteArray after = dir.read("Plan.Plan");
    // The span from the Call suite up to the Sms suite was not toggled, so it must appear in the
    // saved file unchanged, CRLFs and spacing included.
    const qsizetype from = kPlan.indexOf("  <TestSuite name=\"Call\"");
    EXPECT_TRUE(after.contains(kPlan.mid(from, kPlan.indexOf("  <TestSuite name=\"Sms\"") - from)));
    // A missing attribute is added after the element's last one, and the "/>" ending is kept.
    EXPECT_TRUE(after.contains("    <TestCase name=\"Bare\" checked=\"1\"/>\r\n"));
}

TEST_F(PlanFileTest, AddDeleteAndChildNames)
{
    // Argument order, as the expected output shows: parent chain, case path, name, checked, loop,
    // and true for a suite; the suite gets no path.
    ASSERT_EQ(plan.AddItem({"Phone", "Sms"}, "", "New Suite", 1, 1, true), 1);
    // The new suite can be addressed by name right away, so the case lands inside it; the suite
    // with a child is written with an end tag, the case with "/>".
    ASSERT_EQ(plan.AddItem({"Phone", "Sms", "New Suite"}, "Scripts\\a.kx", "A", 0, 2, false), 1);
    const QByteArray after = dir.read("Plan.Plan");
    // Laid out like the file: CRLF, two-space steps, "/>".
    EXPECT_TRUE(after.contains("    <TestCase name=\"Bare\"/>\r\n"
                               "    <TestSuite name=\"New Suite\" checked=\"1\" loop=\"1\">\r\n"
                               "      <TestCase name=\"A\" path=\"Scripts\\a.kx\" checked=\"0\" loop=\"2\"/>\r\n"
                               "    </TestSuite>\r\n"
                               "  </TestSuite>\r\n"))
        << after.toStdString();
    QStringList names;
    ASSERT_EQ(plan.GetChildNames({"Phone", "Sms"}, names), 1);
    // Names come in document order, and the added suite follows the existing children.
    EXPECT_EQ(names, QStringList({"Common", "Bare", "New Suite"}));

    ASSERT_EQ(plan.DeleteItem({"Phone", "Call"}), 1);
    names.clear();
    plan.GetChildNames({"Phone"}, names);
    // Deleting Call takes its whole subtree; the names list every child element, not only suites
    // and cases, while the comment is not listed.
    EXPECT_EQ(names, QStringList({"", "Sms"})); // the foreign element has no "name"
    EXPECT_EQ(plan.DeleteItem({"Phone"}), 0); // the plan itself is never deleted
}

TEST_F(PlanFileTest, MissingOrBrokenFileLoadsNothing)
{
    CPlanFile missing;
    missing.SetFile(dir.file("none.plan"));
    QString why;
    // A missing file answers 0 but leaves why empty, unlike an unreadable one.
    EXPECT_EQ(missing.Load(tree, &why), 0);
    EXPECT_TRUE(why.isEmpty()) << "a missing plan is no plan chosen yet";
    // A root start tag with no end tag does not parse, so Load answers 0 and adds nothing to the
    // tree.
    dir.write("broken.plan", "<TestPlan name=\"x\">");
    missing.SetFile(dir.file("broken.plan"));
    EXPECT_EQ(missing.Load(tree), 0);
    EXPECT_TRUE(tree.Children(0).isEmpty());
    // A file that does not parse also refuses edits: WriteAttribute answers 0 and the bytes stay
    // as written.
    EXPECT_EQ(missing.WriteAttribute({"x"}, "loop", "1"), 0);
    EXPECT_EQ(dir.read("broken.plan"), "<TestPlan name=\"x\">");
}

// The plan item of the file loaded anew, as "text=check state", or why the
// file does not load.
QString LoadedPlanItem(const QString& path)
{
    // A fresh CPlanFile and tree on each call, so the answer comes only from loading the file as
    // it is now.
    CPlanFile plan;
    plan.SetFile(path);
    MemoryTree tree;
    QString why;
    // On failure the reason is returned in place of the item, so a failed comparison prints why.
    if (!plan.Load(tree, &why))
        return why;
    const CCheckTree::Item item = tree.Children(0).first();
    // e.g. "전화 (1)=0": the item text, then its check state.
    return tree.ItemText(item) + QLatin1Char('=') + QString::number(tree.GetCheckState(item));
}

// A plan saved as UTF-16 (with its mark in either byte order, or without it)
// loads with its names, Korean included, and an edit writes it back in the
// same form with only the edited attribute changed; it then loads again as
// written.
TEST(PlanUtf16, Utf16PlansLoadAndStayUtf16)
{
    // Korean names and a Korean path check that non-ASCII text survives decoding and re-encoding
    // in each UTF-16 form.
    const QString xml = QString::fromUtf8(
        "<TestPlan name=\"전화\" loop=\"1\" checked=\"1\">\r\n"
        "  <TestSuite name=\"통화\" checked=\"1\" loop=\"2\">\r\n"
        "    <TestCase name=\"체크\" path=\"Script\\체크.kx\" checked=\"1\" loop=\"1\"/>\r\n"
        "  </TestSuite>\r\n"
        "</TestPlan>\r\n");
    // Four forms: each byte order with its mark, and each without one; the mark is prepended by
    // hand, since the encoder writes only the code units.
    for (auto [mark, form] : {std::pair{QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
                              std::pair{QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
                              std::pair{QByteArray(), QStringConverter::Utf16LE},
                              std::pair{QByteArray(), QStringConverter::Utf16BE}}) {
        SCOPED_TRACE(int(form));
        SCOPED_TRACE(mark.isEmpty() ? "no mark" : "mark");
        TempProgramFolder dir;
        QStringEncoder encode(form);
        dir.write("Wide.Plan", mark + QByteArray(encode(xml)));
        CPlanFile plan;
        plan.SetFile(dir.file("Wide.Plan"));
        MemoryTree tree;
        ASSERT_EQ(plan.Load(tree), 1);
        const auto root = tree.Children(0).first();
        const auto suite = tree.Children(root).first();
        const auto testCase = tree.Children(suite).first();
        EXPECT_EQ(tree.ItemText(root), QString::fromUtf8("전화 (1)"));
        EXPECT_EQ(tree.ItemText(suite), QString::fromUtf8("통화 (2)"));
        EXPECT_EQ(plan.CasePath(tree.ItemData(testCase).value<PlanItemInfo>().casePathIndex),
                  QString::fromUtf8("Script\\체크.kx"));

        // Unchecking the only case also leaves its suite and the plan unchecked, so the save
        // changes one checked attribute on each of the three levels.
        tree.ToggleCheck(testCase);
        ASSERT_EQ(plan.SaveCheckStates(tree), 1);
        QString expected = xml;
        // Each replace matches a single element: the case ends in loop="1"/>, the suite carries
        // loop="2", and the plan has checked after loop; the file must then equal the same mark
        // and encoding of this text.
        expected.replace(QStringLiteral("checked=\"1\" loop=\"1\"/>"), QStringLiteral("checked=\"0\" loop=\"1\"/>"));
        expected.replace(QStringLiteral("checked=\"1\" loop=\"2\""), QStringLiteral("checked=\"0\" loop=\"2\""));
        expected.replace(QStringLiteral("loop=\"1\" checked=\"1\">"), QStringLiteral("loop=\"1\" checked=\"0\">"));
        EXPECT_EQ(dir.read("Wide.Plan"), mark + QByteArray(encode(expected)));

        // Reloading shows the rewritten bytes are read in the same form, with the plan now in
        // state 0.
        EXPECT_EQ(LoadedPlanItem(dir.file("Wide.Plan")), QString::fromUtf8("전화 (1)=0"));
    }
}

// A reading held for a plan's bytes whose mark they do not start with (the
// other byte order's) was never theirs: the plan loads as its bytes tell.
TEST(PlanUtf16, AHeldReadingWithAnotherMarkIsPassedOver)
{
    TempProgramFolder dir;
    const QByteArray bytes = "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(
                                               QString::fromUtf8("<TestPlan name=\"시험\" loop=\"1\" checked=\"1\"/>\r\n")));
    dir.write("Wide.Plan", bytes);
    // A big-endian-with-mark reading is recorded for exactly these bytes by their stamp; Load must
    // pass it over because the bytes start with the little-endian mark.
    ASSERT_TRUE(ScriptReadings::Choose(dir.file("Wide.Plan"), BytesStamp::Of(bytes), StoredEncoding::Utf16BeBom));
    EXPECT_EQ(LoadedPlanItem(dir.file("Wide.Plan")), QString::fromUtf8("시험 (1)=1"));
}

// A plan that cannot be read loads nothing and says why to its caller,
// without a box: whether anybody is there to read one is the caller's to
// know.
TEST(PlanUnreadable, TheCallerIsToldWhyWithoutABox)
{
    // Each case pairs bad bytes with a fragment that the reason must contain; "odd UTF-16" has a
    // mark and seven bytes in all, so the last byte cannot form a unit.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"cut short", "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n  <TestSuite name=\"S\" che", "cut short"},
        {"odd UTF-16", QByteArray("\xFF\xFE<\0T\0", 6) + "x", "not valid UTF-16"},
        {"lone surrogate", QByteArray("\xFF\xFE\x00\xD8<\0", 6), "not valid UTF-16"},
        {"empty", "", "The file is empty."},
        {"blank lines only", "\r\n  \r\n", "does not begin with a tag"},
        {"an image", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + "<TestPlan name=\"P\"/>", "does not begin with a tag"},
        {"text", "TestPlan name=\"P\" loop=\"1\"", "does not begin with a tag"},
        {"another document", "<html><body><p>not a plan</p></body></html>",
         "It is not a test plan: its root element is <html>, not <TestPlan>."},
        {"the root in other letters", "<testplan name=\"P\" loop=\"1\" checked=\"1\"/>", "its root element is <testplan>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder dir;
        dir.write("Bad.Plan", c.bytes);
        int boxes = 0;
        // The handler counts boxes and answers 1; Load must raise none and give its reason only
        // through the string.
        SetMessageBoxHandler([&](const QString&, const QString&, int) { ++boxes; return 1; });
        CPlanFile plan;
        plan.SetFile(dir.file("Bad.Plan"));
        MemoryTree tree;
        QString shown;
        EXPECT_EQ(plan.Load(tree, &shown), 0);
        // Reset right after Load, before the checks, so no later box reaches a lambda holding this
        // round's local counter.
        SetMessageBoxHandler({});
        EXPECT_EQ(boxes, 0);
        EXPECT_TRUE(tree.Children(0).isEmpty());
        // Every reason is wrapped in the same lead text together with the file's name.
        EXPECT_TRUE(shown.contains("The plan could not be read")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("Bad.Plan")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String(c.reason))) << shown.toStdString();
    }
}

// Suites nested `levels` deep below the plan, a case at the bottom.
QByteArray NestedPlan(int levels)
{
    // NestedPlan(2) gives the plan, two suites and the case: four element levels.
    QByteArray xml = "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">";
    for (int i = 0; i < levels; ++i)
        xml += "<TestSuite name=\"S\" checked=\"1\" loop=\"1\">";
    xml += "<TestCase name=\"C\" path=\"c.kx\" checked=\"1\" loop=\"1\"/>";
    for (int i = 0; i < levels; ++i)
        xml += "</TestSuite>";
    return xml + "</TestPlan>";
}

// Whatever may come before the root element (blank lines, a declaration,
// a comment, the zeros of UTF-16 without its mark) still loads.
TEST(PlanUnreadable, WhatMayPrecedeTheRootStillLoads)
{
    const QByteArray plan = "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n</TestPlan>\r\n";
    const std::pair<const char*, QByteArray> starts[] = {
        {"blank lines", "\r\n\r\n \t" + plan},
        {"100 KB of blanks", QByteArray("  \r\n").repeated(25 * 1024) + plan},
        {"a declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + plan},
        {"a comment", "<!-- nightly -->\r\n" + plan},
        {"UTF-8 mark", "\xEF\xBB\xBF" + plan},
        {"UTF-16BE, no mark", QStringEncoder(QStringConverter::Utf16BE).encode(QString::fromLatin1(" \r\n" + plan))},
    };
    for (const auto& [start, bytes] : starts) {
        SCOPED_TRACE(start);
        TempProgramFolder dir;
        dir.write("Plan.Plan", bytes);
        CPlanFile file;
        file.SetFile(dir.file("Plan.Plan"));
        MemoryTree tree;
        QString why;
        ASSERT_EQ(file.Load(tree, &why), 1) << why.toStdString();
        EXPECT_EQ(tree.ItemText(tree.Children(0).first()), "P (1)");
    }
}

TEST(PlanDepth, PlansNestedTooDeepAreRefusedWithAReason)
{
    struct Case {
        int suites; // the plan is level 1, the case one below the last suite
        int loaded;
    } cases[] = {{CPlanFile::kMaxDepth - 2, 1}, {CPlanFile::kMaxDepth - 1, 0}, {30000, 0}};
    for (const Case& c : cases) {
        TempProgramFolder dir;
        dir.write("Deep.Plan", NestedPlan(c.suites));
        int boxes = 0;
        SetMessageBoxHandler([&](const QString&, const QString&, int) { ++boxes; return 1; });
        CPlanFile plan;
        plan.SetFile(dir.file("Deep.Plan"));
        MemoryTree tree;
        QString shown;
        EXPECT_EQ(plan.Load(tree, &shown), c.loaded) << c.suites;
        // The depth message appears exactly when the load fails; a plan that loads leaves shown
        // empty.
        EXPECT_EQ(shown.contains("more than 256 levels deep"), !c.loaded) << c.suites;
        EXPECT_TRUE(shown.isEmpty() || shown.contains("Deep.Plan")) << shown.toStdString();
        EXPECT_EQ(tree.Children(0).isEmpty(), !c.loaded) << c.suites;
        EXPECT_EQ(boxes, 0);
        SetMessageBoxHandler({});
    }
}

} // namespace
