// The XML wrappers on real files.
#include "plan/xml/xml.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace KvXml;

namespace {

// One CXml object is reused across the opens, so each failed open is checked against the state the
// previous open left behind.
TEST(Xml, MissingAndMalformedFiles)
{
    TempProgramFolder dir;
    dir.write("good.xml", "<A x=\"1\"/>");
    dir.write("bad.xml", "<A><B></A>");
    CXml xml;
    ASSERT_TRUE(xml.Open(dir.file("good.xml")));
    EXPECT_FALSE(xml.Open(dir.file("missing.xml")));
    EXPECT_EQ(xml.GetPath(), dir.file("good.xml")); // a missing file changes nothing
    EXPECT_EQ(xml.GetRoot()->GetName(), "A");

    // A missing file leaves everything as it was. A file that is read but does not parse (B is
    // never closed) still moves the path to itself and leaves a null root, not the old one.
    EXPECT_FALSE(xml.Open(dir.file("bad.xml")));
    EXPECT_EQ(xml.GetPath(), dir.file("bad.xml"));
    EXPECT_TRUE(xml.GetRoot()->IsNull());
    // Close drops the document, so the following Save has no root to write even though it is given
    // a new path.
    xml.Close();
    EXPECT_FALSE(xml.Save(dir.file("x.xml"))); // closed: nothing to save
}

// The DOCTYPE declares an entity with a file URL that points at secret.txt. The entity is used
// both in an attribute and as element text. The test looks for the secret text in three places:
// the parsed attribute, the serialized tree, and the bytes Save writes back. It must appear in
// none of them.
TEST(Xml, ExternalEntitiesAreNeverResolved)
{
    TempProgramFolder dir;
    dir.write("secret.txt", "TOP SECRET");
    // The URL is built from the temp folder's real path, so the entity names a file that exists
    // and would be readable if it were followed.
    dir.write("evil.plan", "<?xml version=\"1.0\"?>\r\n<!DOCTYPE TestPlan [<!ENTITY e SYSTEM \"file://" + dir.file("secret.txt").toUtf8() +
                               "\">]>\r\n<TestPlan name=\"&e;\" loop=\"1\" checked=\"1\">&e;</TestPlan>\r\n");
    CXml xml;
    ASSERT_TRUE(xml.Open(dir.file("evil.plan")));
    const CXmlNodePtr root = xml.GetRoot();
    EXPECT_FALSE(root->GetAttribute("name", "").contains("SECRET"));
    EXPECT_FALSE(root->GetOuterXml().contains("SECRET"));
    // Save writes back over the same file, so this also checks that the unexpanded entity is not
    // expanded on the way out.
    ASSERT_TRUE(xml.Save());
    EXPECT_FALSE(dir.read("evil.plan").contains("SECRET"));
}

// Open followed by Save with no edits must write back the same bytes. That covers CR LF endings,
// indentation, the comment and the backslash in the path. The input has no XML declaration, and
// Save must not add one.
TEST(Xml, SaveKeepsOrderCommentsAndAddsNoDeclaration)
{
    TempProgramFolder dir;
    const QByteArray plan = "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n"
                            "  <!-- kept -->\r\n"
                            "  <TestCase path=\"A\\B.kx\" name=\"c\" loop=\"2\" checked=\"0\"/>\r\n"
                            "</TestPlan>\r\n";
    dir.write("p.plan", plan);
    CXml xml;
    ASSERT_TRUE(xml.Open(dir.file("p.plan")));
    ASSERT_TRUE(xml.Save());
    EXPECT_EQ(dir.read("p.plan"), plan); // every byte as it was
    // A save into a folder that does not exist fails and keeps the current path. A successful save
    // to another file moves the path there, so later plain Save calls write the copy.
    EXPECT_FALSE(xml.Save(dir.file("no/such/folder/p.plan")));
    EXPECT_EQ(xml.GetPath(), dir.file("p.plan"));
    ASSERT_TRUE(xml.Save(dir.file("copy.plan")));
    EXPECT_EQ(xml.GetPath(), dir.file("copy.plan"));
}

// The encoding the file declares decides how attributes are decoded and also how the document is
// encoded when it is written back.
TEST(Xml, Cp949FileIsReadAndSavedAsCp949)
{
    TempProgramFolder dir;
    // "시험" in CP949 with a Windows path, declared as euc-kr.
    const QByteArray plan("<?xml version=\"1.0\" encoding=\"euc-kr\"?>\r\n<TestPlan name=\"\xBD\xC3\xC7\xE8\" path=\"\\Scripts\\a.js\"/>\r\n");
    dir.write("k.plan", plan);
    CXml xml;
    ASSERT_TRUE(xml.Open(dir.file("k.plan")));
    EXPECT_EQ(xml.GetRoot()->GetAttribute("name", ""), QString::fromUtf8("시험"));
    EXPECT_EQ(xml.GetRoot()->GetAttribute("path", ""), QString::fromUtf8("\\Scripts\\a.js"));
    // The new value holds non-ASCII text, so the write-back has to encode characters in the file's
    // encoding instead of copying original bytes.
    ASSERT_TRUE(xml.GetRoot()->SetAttribute("path", QString::fromUtf8("\\시험\\b.js")));
    ASSERT_TRUE(xml.Save());
    // The expected file is the original with only the path value changed. The new value contains
    // the same byte sequence the name attribute holds. The declaration and the name attribute stay
    // untouched.
    QByteArray expected = plan;
    expected.replace("\\Scripts\\a.js", "\\\xBD\xC3\xC7\xE8\\b.js");
    EXPECT_EQ(dir.read("k.plan"), expected);
}

// Each typed GetAttribute overload parses according to the type of its default. An int reads
// letters as 0. A missing or empty attribute gives the default. A bool reads "1" as true and gives
// the default for other text such as "yes". A float reads the leading number.
TEST(XmlNode, TypedValuesAndAttributes)
{
    CXml xml;
    ASSERT_TRUE(xml.LoadXml("<R n=\"abc\" b=\"yes\" one=\"1\" f=\"2.5x\" e=\"\"><T>text</T><E/></R>"));
    CXmlNodePtr root = xml.GetRoot();
    EXPECT_EQ(root->GetAttribute("n", 7), 0);          // letters read as 0
    EXPECT_EQ(root->GetAttribute("missing", 7), 7);
    EXPECT_EQ(root->GetAttribute("e", 9), 9);          // empty reads as absent
    EXPECT_TRUE(root->GetAttribute("b", true));        // other texts answer the default
    EXPECT_FALSE(root->GetAttribute("b", false));
    EXPECT_TRUE(root->GetAttribute("one", false));
    // The attribute holds "2.5x", so the parse stops at the trailing letter instead of failing.
    EXPECT_FLOAT_EQ(root->GetAttribute("f", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(root->GetAttribute("missing", 1.1234567f), 1.123457f); // defaults pass through their text form
    // Reading a missing attribute with a default does not add that attribute to the element,
    // unlike GetValue on the empty element below.
    EXPECT_FALSE(root->GetOuterXml().contains("missing"));

    // GetChild with false only finds an existing child. The call with true further down creates
    // one.
    CXmlNodePtr empty = root->GetChild("E", false);
    EXPECT_EQ(empty->GetValue(42), 42);
    EXPECT_EQ(empty->GetOuterXml(), "<E>42</E>"); // the default was written
    EXPECT_EQ(root->GetChild("T", false)->GetInnerXml(), "text");
    // For a node made by CreateNode with empty arguments, GetInnerXml yields the self-closed
    // element itself.
    EXPECT_EQ(xml.CreateNode("Z", "", "")->GetInnerXml(), "<Z/>");

    // Int and bool values are stored as their text forms, "5" and "1", and the QString overload
    // reads that text back unchanged.
    ASSERT_TRUE(root->SetAttribute("n", 5));
    ASSERT_TRUE(root->SetAttribute("flag", true));
    EXPECT_EQ(root->GetAttribute("n", QString()), "5");
    EXPECT_EQ(root->GetAttribute("flag", QString()), "1");
    // Giving a prefix and a namespace URI produces the prefixed attribute name and an xmlns
    // declaration for that prefix on the same element.
    ASSERT_TRUE(root->SetAttribute("q", QString("v"), "p", "urn:x"));
    EXPECT_EQ(root->GetAttribute("p:q", QString()), "v");
    EXPECT_EQ(root->GetAttribute("xmlns:p", QString()), "urn:x");
}

TEST(XmlNode, StructureOperations)
{
    CXml xml;
    ASSERT_TRUE(xml.LoadXml("<R a=\"1\">lead<TestCase name=\"x\"/><!-- c --><testcase/>tail<S>only text</S></R>"));
    CXmlNodePtr root = xml.GetRoot();
    // Only elements are counted: TestCase, testcase and S. The text runs "lead" and "tail" and the
    // comment are skipped, just as the text inside S gives S no children.
    EXPECT_EQ(root->GetChildren()->GetCount(), 3);
    EXPECT_EQ(root->GetChild("S", false)->GetChildren()->GetCount(), 0);
    // GetItem by name returns the element whose name matches exactly, so the differently cased
    // testcase is never taken.
    EXPECT_EQ(root->GetChildren()->GetItem("TestCase")->GetAttribute("name", ""), "x");
    EXPECT_TRUE(root->GetChildren()->GetItem("TESTCASE")->IsNull()); // names compare exactly

    // NewChild appends at the end, so N1 and N2 are the last two items, in the order they were
    // added.
    root->NewChild("N1");
    root->NewChild("N2");
    CXmlNodesPtr kids = root->GetChildren();
    EXPECT_EQ(kids->GetItem(kids->GetCount() - 2)->GetName(), "N1");
    EXPECT_EQ(kids->GetItem(kids->GetCount() - 1)->GetName(), "N2");

    // The root's parent is the document node. It is not null, it has no attributes, and so the
    // default comes back.
    CXmlNodePtr document = root->GetParent();
    EXPECT_FALSE(document->IsNull());
    EXPECT_EQ(document->GetAttribute("name", "none"), "none");

    CXmlNodePtr s = root->GetChild("S", false);
    // Detach takes S out of the tree, but the node keeps its own content and can still be read.
    s->Detach();
    EXPECT_EQ(s->GetInnerXml(), "only text"); // still usable
    EXPECT_TRUE(root->GetChild("S", false)->IsNull());

    // Remove empties the element of all its content, including text and the comment, while its
    // attributes stay in place.
    ASSERT_TRUE(root->Remove());
    EXPECT_EQ(root->GetOuterXml(), "<R a=\"1\"/>");
    // GetChild with true creates the missing child, and a one-step path then finds it. A path that
    // cannot be parsed gives a null node instead of an error.
    EXPECT_TRUE(root->GetChild("Made", true)->GetName() == "Made");
    EXPECT_TRUE(root->SelectSingleNode("Made")->GetName() == "Made");
    EXPECT_TRUE(root->SelectSingleNode("[[bad xpath")->IsNull());
}

// Nodes keep naming their own elements while others are added and removed
// around them, and the saved file differs from the old one only there.
TEST(XmlNode, EditsKeepOtherNodesAndBytes)
{
    TempProgramFolder dir;
    const QByteArray plan = "<TestPlan name=\"P\">\r\n"
                            "  <TestSuite name=\"A\">\r\n"
                            "    <TestCase name=\"a1\"/>\r\n"
                            "  </TestSuite>\r\n"
                            "  <TestSuite name=\"B\">\r\n"
                            "    <TestCase name=\"b1\" loop=\"1\"/>\r\n"
                            "  </TestSuite>\r\n"
                            "</TestPlan>\r\n";
    dir.write("p.plan", plan);
    CXml xml;
    ASSERT_TRUE(xml.Open(dir.file("p.plan")));
    const CXmlNodePtr root = xml.GetRoot();
    const CXmlNodePtr a = root->GetChildren()->GetItem(0);
    const CXmlNodePtr a1 = a->GetChildren()->GetItem(0);
    const CXmlNodePtr b1 = root->GetChildren()->GetItem(1)->GetChildren()->GetItem(0);

    // Setting the same attribute twice leaves a single attribute holding the last value, so the
    // saved line shows loop="3" once.
    ASSERT_TRUE(b1->SetAttribute("loop", 2));
    ASSERT_TRUE(b1->SetAttribute("loop", 3)); // the last value set counts
    EXPECT_EQ(b1->GetAttribute("loop", 0), 3);
    // The handles a, a1 and b1 were taken before any edit. Each check after an edit shows that
    // they still name the same elements.
    const CXmlNodePtr a2 = a->NewChild("TestCase");
    ASSERT_TRUE(a2->SetAttribute("name", QString("a2")));
    ASSERT_TRUE(a2->SetAttribute("loop", 1));
    EXPECT_EQ(b1->GetAttribute("name", ""), "b1");
    // a1 is detached after a2 is appended. The expected bytes put a2 on the line a1 held, with the
    // same indentation and CR LF.
    a1->Detach();
    EXPECT_EQ(a1->GetAttribute("name", ""), "a1");
    EXPECT_EQ(a2->GetAttribute("name", ""), "a2");
    EXPECT_EQ(b1->GetAttribute("loop", 0), 3);
    ASSERT_TRUE(b1->SetAttribute("checked", true));
    EXPECT_EQ(a->GetChildren()->GetCount(), 1);
    ASSERT_TRUE(xml.Save());

    // Only two lines change. a1's line becomes a2's, and b1 gets the final loop value plus
    // checked="1", added after loop in the order they were set.
    QByteArray expected = plan;
    expected.replace("    <TestCase name=\"a1\"/>\r\n", "    <TestCase name=\"a2\" loop=\"1\"/>\r\n");
    expected.replace("<TestCase name=\"b1\" loop=\"1\"/>", "<TestCase name=\"b1\" loop=\"3\" checked=\"1\"/>");
    EXPECT_EQ(dir.read("p.plan"), expected);
}

// Names go into the bytes only when they are names; XPath is a path of
// child steps, and anything else fails instead of answering wrongly.
TEST(XmlNode, NamesAndChildStepPaths)
{
    CXml xml;
    ASSERT_TRUE(xml.LoadXml("<R><S n=\"1\"><C n=\"x\"/><C n=\"y\"/></S><S n=\"2\"><C n=\"z\"/></S><T/></R>"));
    const CXmlNodePtr root = xml.GetRoot();
    // Text that is not a valid XML name is refused. NewChild gives a null node, and SetAttribute
    // answers false both for a bad attribute name and for a bad prefix.
    EXPECT_TRUE(root->NewChild("a><b")->IsNull());
    EXPECT_FALSE(root->SetAttribute("x=\"1\" y", 1));
    EXPECT_FALSE(root->SetAttribute("q", 1, "p\"", "urn:x"));
    // The refused calls leave the document exactly as it was loaded.
    EXPECT_EQ(root->GetOuterXml(), "<R><S n=\"1\"><C n=\"x\"/><C n=\"y\"/></S><S n=\"2\"><C n=\"z\"/></S><T/></R>");

    // For each path, count is what SelectNodes returns and first is the n attribute of
    // SelectSingleNode's match. For example, "S/C" finds x and y under the first S and z under the
    // second: 3, starting at "x". "*" finds S, S and T: 3, starting at "1". "T/C" finds nothing
    // because T has no children.
    const struct {
        const char* xpath;
        int count; // -1: refused
        const char* first;
    } cases[] = {
        {"S", 2, "1"}, {"S/C", 3, "x"}, {"*/C", 3, "x"}, {"*", 3, "1"}, {"T/C", 0, ""}, {"Q", 0, ""},
        {"//C", -1, ""}, {"S[2]", -1, ""}, {"@n", -1, ""}, {"S/..", -1, ""}, {"", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xpath);
        // Paths are taken from the root element R, so "S" names R's children.
        const CXmlNodesPtr found = xml.SelectNodes(c.xpath);
        EXPECT_EQ(found->GetCount(), c.count);
        EXPECT_EQ(xml.SelectSingleNode(c.xpath)->GetAttribute("n", ""), c.first);
    }
}

// A formatted save indents with tabs and ends lines with CR LF. It writes a declaration that
// carries the requested encoding and standalone="no", and it drops the comment. The single-quoted
// attribute comes out in double quotes, with its inner quote written as &quot;.
TEST(Xml, FormattedCopy)
{
    TempProgramFolder dir;
    CXml xml;
    ASSERT_TRUE(xml.LoadXml("<?xml version=\"1.0\"?><R a='x\"&amp;'><!-- c --><S><C n=\"1\"/></S><T>a &lt; b</T></R>"));
    ASSERT_TRUE(xml.SaveWithFormatted(dir.file("f.xml"), "UTF-8"));
    const QByteArray formatted = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
                                 "<R a=\"x&quot;&amp;\">\r\n"
                                 "\t<S>\r\n"
                                 "\t\t<C n=\"1\"/>\r\n"
                                 "\t</S>\r\n"
                                 "\t<T>a &lt; b</T>\r\n"
                                 "</R>\r\n";
    EXPECT_EQ(dir.read("f.xml"), formatted);
    // The formatted save moves the document's path to its target, which is why the next call with
    // an empty path writes to f.xml again.
    EXPECT_EQ(xml.GetPath(), dir.file("f.xml"));
    ASSERT_TRUE(xml.SaveWithFormatted(QString(), "UTF-16"));
    const QString wide = QString::fromUtf8(formatted).replace("UTF-8", "UTF-16");
    // UTF-16 output starts with the mark FF FE and is little-endian. Its text equals the UTF-8
    // output with only the encoding name changed.
    EXPECT_EQ(dir.read("f.xml"), QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2));
    // ISO-8859-1 is refused, and no file is created, so the refusal comes before anything is
    // written.
    EXPECT_FALSE(xml.SaveWithFormatted(dir.file("g.xml"), "ISO-8859-1"));
    EXPECT_FALSE(QFile::exists(dir.file("g.xml")));
}

// Korean read from CP949 or UTF-8, and a character beyond the BMP, come out
// in the encoding asked for: UTF-16 little-endian after its mark, or UTF-8.
TEST(Xml, FormattedCopyEncodesWhatTheDocumentHolds)
{
    // ASCII widened to UTF-16LE by hand.
    const auto wide = [](const QByteArray& ascii) {
        // Each ASCII byte is followed by a zero byte, which is its UTF-16 little-endian form.
        QByteArray out;
        for (char c : ascii)
            out.append(c).append('\0');
        return out;
    };
    const QByteArray cp949 = "<R n=\"\xC0\xFC\xC8\xAD\"/>";                // 전화
    const QByteArray utf8 = "<R n=\"\xEC\xA0\x84\xED\x99\x94\xF0\x9F\x98\x80\"/>"; // 전화😀
    const QByteArray head16 = QByteArray("\xFF\xFE", 2) + wide("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\r\n<R n=\"");
    const QByteArray head8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<R n=\"";
    const QByteArray korean16("\x04\xC8\x54\xD6", 4);
    const struct {
        QByteArray file;
        const char* encoding;
        QByteArray written;
    } cases[] = {
        {cp949, "UTF-16", head16 + korean16 + wide("\"/>\r\n")},
        {cp949, "UTF-8", head8 + "\xEC\xA0\x84\xED\x99\x94\"/>\r\n"},
        {utf8, "UTF-16", head16 + korean16 + QByteArray("\x3D\xD8\x00\xDE", 4) + wide("\"/>\r\n")},
        {utf8, "utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n" + utf8 + "\r\n"},
    };
    // A fresh CXml opens each input. In the last case "utf-8" is asked for in lower case, and the
    // declaration carries the name exactly as it was passed.
    TempProgramFolder dir;
    for (const auto& c : cases) {
        dir.write("in.xml", c.file);
        CXml xml;
        ASSERT_TRUE(xml.Open(dir.file("in.xml")));
        ASSERT_TRUE(xml.SaveWithFormatted(dir.file("out.xml"), c.encoding));
        // Comparing hex strings with spaces makes a failing case show which byte differs.
        EXPECT_EQ(dir.read("out.xml").toHex(' '), c.written.toHex(' ')) << c.file.toStdString() << " as " << c.encoding;
    }
}

TEST(Xml, NamespacesAndBase64)
{
    CXml xml;
    ASSERT_TRUE(xml.Create("Root", "note", ""));
    xml.AddNamespace("b", "urn:b");
    xml.AddNamespace("a", "urn:a");
    // The namespaces were added b before a, yet they are listed a first. Each is in single quotes
    // and followed by a space.
    EXPECT_EQ(xml.SelectionNamespaces(), "xmlns:a='urn:a' xmlns:b='urn:b' ");
    EXPECT_EQ(xml.GetRoot()->GetName(), "Root");

    const unsigned char bytes[] = {1, 2, 3, 250};
    // Four bytes become two base64 groups. The second group holds only one byte, so it ends in
    // "==".
    const QString text = xml.Base64Encode(bytes, 4);
    EXPECT_EQ(text, "AQID+g==");
    int length = 0;
    // A null buffer asks only for the decoded length. The second call, with room for four bytes,
    // fills the buffer.
    ASSERT_TRUE(xml.Base64Decode(text, nullptr, &length));
    EXPECT_EQ(length, 4);
    unsigned char back[4] = {};
    ASSERT_TRUE(xml.Base64Decode(text, back, &length));
    EXPECT_EQ(memcmp(back, bytes, 4), 0);
}

} // namespace
