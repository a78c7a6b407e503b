// Plan files edited in place: only the bytes of the edit change.
#include "common/textcodec.h"
#include "plan/plantext.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Each case parses before, runs one edit, applies it and compares the whole byte string, so a
// change to any byte outside the edit fails the case.
TEST(PlanTextTest, EditsTouchOnlyTheirBytes)
{
    struct Case {
        const char* name;
        QByteArray before;
        std::function<void(PlanText&)> edit;
        QByteArray after;
    };
    // The n-th child element of the root, by index into its children.
    const auto child = [](const PlanText& t, int n) { return t.At(t.Root()).children[n]; };
    const Case cases[] = {
        {"value with entities, single quotes kept",
         "\xEF\xBB\xBF<P name='a'><C name=\"x\" loop='1'/></P>",
         [&](PlanText& t) { t.SetValue(child(t, 0), "loop", QStringLiteral("<&\"2\">")); },
         "\xEF\xBB\xBF<P name='a'><C name=\"x\" loop='&lt;&amp;&quot;2&quot;&gt;'/></P>"},
        {"new attribute after the last one",
         "<P name=\"a\">\n\t<C name=\"x\" />\n</P>\n",
         [&](PlanText& t) { t.SetValue(child(t, 0), "checked", QStringLiteral("1")); },
         "<P name=\"a\">\n\t<C name=\"x\" checked=\"1\" />\n</P>\n"},
        {"element on its own line goes with its line",
         "<P>\r\n  <C name=\"x\"/>\r\n  <C name=\"y\">\r\n  </C>\r\n</P>\r\n",
         [&](PlanText& t) { t.Remove(child(t, 1)); },
         "<P>\r\n  <C name=\"x\"/>\r\n</P>\r\n"},
        {"element sharing its line goes alone",
         "<P><C name=\"x\"/><C name=\"y\"/></P>",
         [&](PlanText& t) { t.Remove(child(t, 0)); },
         "<P><C name=\"y\"/></P>"},
        {"child of an end tag on the same line",
         "<P name=\"a\"></P>",
         [&](PlanText& t) { t.AppendChild(t.Root(), "C", {{"name", QStringLiteral("x")}}); },
         "<P name=\"a\">\n\t<C name=\"x\" />\n</P>"},
        {"comments and declarations stay",
         "<?xml version=\"1.0\"?>\n<!-- <P name=\"no\"/> -->\n<P name=\"a\">\n</P>\n",
         [&](PlanText& t) { t.SetValue(t.Root(), "name", QStringLiteral("b")); },
         "<?xml version=\"1.0\"?>\n<!-- <P name=\"no\"/> -->\n<P name=\"b\">\n</P>\n"},
    };
    for (const Case& c : cases) {
        PlanText text;
        ASSERT_TRUE(text.Parse(c.before)) << c.name;
        c.edit(text);
        // Apply must succeed before Bytes() is compared with the expected text.
        ASSERT_TRUE(text.Apply()) << c.name;
        EXPECT_EQ(text.Bytes(), c.after) << c.name;
    }
}

TEST(PlanTextTest, ValuesAndRefusedDocuments)
{
    PlanText text;
    // Named, decimal and hexadecimal character references are all decoded, in double- and
    // single-quoted values alike.
    ASSERT_TRUE(text.Parse("<P name=\"a &amp; b &#xD55C;&#44397;\" x='&quot;'><C/></P>"));
    EXPECT_EQ(text.Value(text.Root(), "name"), QStringLiteral("a & b 한국"));
    EXPECT_EQ(text.Value(text.Root(), "x"), QStringLiteral("\""));
    // An absent attribute gives a null QString.
    EXPECT_EQ(text.Value(text.Root(), "missing"), QString());
    // Refused: empty input, an unclosed root, a mismatched end tag, two roots, an unquoted value
    // and an unterminated quote; the object parsed well above is reused for each.
    for (const char* broken : {"", "<P>", "<P></Q>", "<P/><Q/>", "<P a=b/>", "<P a=\"1/>"})
        EXPECT_FALSE(text.Parse(broken)) << broken;
}

TEST(PlanTextTest, Cp949PlanIsReadAndEditedInCp949)
{
    // Names whose CP949 bytes are valid UTF-8 as well (체크 is "üũ" there).
    const QByteArray plan = EncodeCp949(QString::fromUtf8("<TestPlan name=\"체크\">\r\n\t<TestCase name=\"책\" path=\"철회.kx\"/>\r\n</TestPlan>\r\n"));
    // The bytes are also valid UTF-8, so only the reader's choice of encoding decides whether the
    // names below come out as CP949.
    ASSERT_TRUE(IsValidUtf8(plan));
    PlanText text;
    ASSERT_TRUE(text.Parse(plan));
    EXPECT_EQ(text.Value(text.Root(), "name"), QString::fromUtf8("체크"));
    const int testCase = text.At(text.Root()).children[0];
    EXPECT_EQ(text.Value(testCase, "path"), QString::fromUtf8("철회.kx"));
    text.SetValue(testCase, "name", QString::fromUtf8("표"));
    ASSERT_TRUE(text.Apply());
    // The whole file stays CP949, and only the edited name's bytes differ.
    EXPECT_EQ(text.Bytes(), EncodeCp949(QString::fromUtf8("<TestPlan name=\"체크\">\r\n\t<TestCase name=\"표\" path=\"철회.kx\"/>\r\n</TestPlan>\r\n")));
    // What CP949 lacks fails the save, as a script refuses it: the plan
    // stays CP949 and its file as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.Plan"));
    // A save that succeeds; its bytes are kept to compare with the file after the failing save.
    ASSERT_TRUE(text.Save(path));
    const QByteArray saved = text.Bytes();
    text.SetValue(testCase, "name", QString::fromUtf8("표 é 😀"));
    QString error;
    // The error names the first character CP949 lacks, "é", not the emoji after it.
    EXPECT_FALSE(text.Save(path, &error));
    EXPECT_EQ(error, QString::fromUtf8("\"é\" cannot be written in the plan's encoding (CP949)"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed save leaves the file holding the earlier bytes.
    EXPECT_EQ(file.readAll(), saved);
}

// A UTF-8 plan the program saves is read back as written, also where a
// name typed into it would make its bytes alone read as CP949; a plan
// whose bytes still read as UTF-8 is written as it is.
TEST(PlanTextTest, SavedUtf8PlanIsReadBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.Plan"));
    // Three names with "é" or "å" in UTF-8 bytes, and a plain ASCII one.
    for (const char* name : {"OK\xC3\xA9", "Touch\xC3\xA5", "caf\xC3\xA9", "plain"}) {
        SCOPED_TRACE(name);
        PlanText text;
        ASSERT_TRUE(text.Parse("<TestPlan name=\"a\">\r\n</TestPlan>\r\n"));
        text.SetValue(text.Root(), "name", QString::fromUtf8(name));
        ASSERT_TRUE(text.Save(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        PlanText again;
        ASSERT_TRUE(again.Parse(saved));
        EXPECT_EQ(again.Value(again.Root(), "name"), QString::fromUtf8(name));
        // Only when the edited bytes still read as UTF-8 must the saved file equal them byte for
        // byte; otherwise only the read-back name is checked.
        if (StoredEncodingOf(text.Bytes()) == StoredEncoding::Utf8) {
            EXPECT_EQ(saved, text.Bytes());
        }
    }
}
