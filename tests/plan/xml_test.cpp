// The XML wrappers on real files.
#include "plan/xml/xml.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

using namespace KvXml;

namespace {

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

    EXPECT_FALSE(xml.Open(dir.file("bad.xml")));
    EXPECT_EQ(xml.GetPath(), dir.file("bad.xml"));
    EXPECT_TRUE(xml.GetRoot()->IsNull());
    xml.Close();
    EXPECT_FALSE(xml.Save(dir.file("x.xml"))); // closed: nothing to save
}

TEST(Xml, ExternalEntitiesAreNeverResolved)
{
    TempProgramFolder dir;
    dir.write("secret.txt", "TOP SECRET");
    dir.write("evil.plan", "<?xml version=\"1.0\"?>\r\n<!DOCTYPE TestPlan [<!ENTITY e SYSTEM \"file://" + dir.file("secret.txt").toUtf8() +
                               "\">]>\r\n<TestPlan name=\"&e;\" loop=\"1\" checked=\"1\">&e;</TestPlan>\r\n");
    CXml xml;
    ASSERT_TRUE(xml.Open(dir.file("evil.plan")));
    const CXmlNodePtr root = xml.GetRoot();
    EXPECT_FALSE(root->GetAttribute("name", "").contains("SECRET"));
    EXPECT_FALSE(root->GetOuterXml().contains("SECRET"));
    ASSERT_TRUE(xml.Save());
    EXPECT_FALSE(dir.read("evil.plan").contains("SECRET"));
}

TEST(Xml, SaveKeepsOrderCommentsAndAddsNoDeclaration)
{
    TempProgramFolder dir;
    dir.write("p.plan", "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n"
                        "  <!-- kept -->\r\n"
                        "  <TestCase path=\"A\\B.kx\" name=\"c\" loop=\"2\" checked=\"0\"/>\r\n"
                        "</TestPlan>\r\n");
    CXml xml;
    ASSERT_TRUE(xml.Open(dir.file("p.plan")));
    ASSERT_TRUE(xml.Save());
    EXPECT_EQ(dir.read("p.plan"), "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n"
                                  "\t<!-- kept -->\r\n"
                                  "\t<TestCase path=\"A\\B.kx\" name=\"c\" loop=\"2\" checked=\"0\" />\r\n"
                                  "</TestPlan>\r\n");
    EXPECT_FALSE(xml.Save(dir.file("no/such/folder/p.plan")));
    EXPECT_EQ(xml.GetPath(), dir.file("p.plan"));
    ASSERT_TRUE(xml.Save(dir.file("copy.plan")));
    EXPECT_EQ(xml.GetPath(), dir.file("copy.plan"));
}

TEST(Xml, Cp949FileIsReadAndSavedAsUtf8)
{
    TempProgramFolder dir;
    // "시험" in CP949 with a Windows path, declared as euc-kr.
    dir.write("k.plan", QByteArray("<?xml version=\"1.0\" encoding=\"euc-kr\"?>\r\n<TestPlan name=\"\xBD\xC3\xC7\xE8\" path=\"\\Scripts\\a.js\"/>\r\n"));
    CXml xml;
    ASSERT_TRUE(xml.Open(dir.file("k.plan")));
    EXPECT_EQ(xml.GetRoot()->GetAttribute("name", ""), QString::fromUtf8("시험"));
    EXPECT_EQ(xml.GetRoot()->GetAttribute("path", ""), QString::fromUtf8("\\Scripts\\a.js"));
    ASSERT_TRUE(xml.Save());
    EXPECT_EQ(dir.read("k.plan"),
              QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TestPlan name=\"시험\" path=\"\\Scripts\\a.js\" />\r\n").toUtf8());
}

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
    EXPECT_FLOAT_EQ(root->GetAttribute("f", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(root->GetAttribute("missing", 1.1234567f), 1.123457f); // defaults pass through their text form
    EXPECT_FALSE(root->GetOuterXml().contains("missing"));

    CXmlNodePtr empty = root->GetChild("E", false);
    EXPECT_EQ(empty->GetValue(42), 42);
    EXPECT_EQ(empty->GetOuterXml(), "<E>42</E>"); // the default was written
    EXPECT_EQ(root->GetChild("T", false)->GetInnerXml(), "text");
    EXPECT_EQ(xml.CreateNode("Z", "", "")->GetInnerXml(), "<Z/>");

    ASSERT_TRUE(root->SetAttribute("n", 5));
    ASSERT_TRUE(root->SetAttribute("flag", true));
    EXPECT_EQ(root->GetAttribute("n", QString()), "5");
    EXPECT_EQ(root->GetAttribute("flag", QString()), "1");
    ASSERT_TRUE(root->SetAttribute("q", QString("v"), "p", "urn:x"));
    EXPECT_EQ(root->GetAttribute("p:q", QString()), "v");
    EXPECT_EQ(root->GetAttribute("xmlns:p", QString()), "urn:x");
}

TEST(XmlNode, StructureOperations)
{
    CXml xml;
    ASSERT_TRUE(xml.LoadXml("<R a=\"1\">lead<TestCase name=\"x\"/><!-- c --><testcase/>tail<S>only text</S></R>"));
    CXmlNodePtr root = xml.GetRoot();
    EXPECT_EQ(root->GetChildren()->GetCount(), 3);
    EXPECT_EQ(root->GetChild("S", false)->GetChildren()->GetCount(), 0);
    EXPECT_EQ(root->GetChildren()->GetItem("TestCase")->GetAttribute("name", ""), "x");
    EXPECT_TRUE(root->GetChildren()->GetItem("TESTCASE")->IsNull()); // names compare exactly

    root->NewChild("N1");
    root->NewChild("N2");
    CXmlNodesPtr kids = root->GetChildren();
    EXPECT_EQ(kids->GetItem(kids->GetCount() - 2)->GetName(), "N1");
    EXPECT_EQ(kids->GetItem(kids->GetCount() - 1)->GetName(), "N2");

    CXmlNodePtr document = root->GetParent();
    EXPECT_FALSE(document->IsNull());
    EXPECT_EQ(document->GetAttribute("name", "none"), "none");

    CXmlNodePtr s = root->GetChild("S", false);
    s->Detach();
    EXPECT_EQ(s->GetInnerXml(), "only text"); // still usable
    EXPECT_TRUE(root->GetChild("S", false)->IsNull());

    ASSERT_TRUE(root->Remove());
    EXPECT_EQ(root->GetOuterXml(), "<R a=\"1\"/>");
    EXPECT_TRUE(root->GetChild("Made", true)->GetName() == "Made");
    EXPECT_TRUE(root->SelectSingleNode("Made")->GetName() == "Made");
    EXPECT_TRUE(root->SelectSingleNode("[[bad xpath")->IsNull());
}

TEST(Xml, NamespacesAndBase64)
{
    CXml xml;
    ASSERT_TRUE(xml.Create("Root", "note", ""));
    xml.AddNamespace("b", "urn:b");
    xml.AddNamespace("a", "urn:a");
    EXPECT_EQ(xml.SelectionNamespaces(), "xmlns:a='urn:a' xmlns:b='urn:b' ");
    EXPECT_EQ(xml.GetRoot()->GetName(), "Root");

    const unsigned char bytes[] = {1, 2, 3, 250};
    const QString text = xml.Base64Encode(bytes, 4);
    EXPECT_EQ(text, "AQID+g==");
    int length = 0;
    ASSERT_TRUE(xml.Base64Decode(text, nullptr, &length));
    EXPECT_EQ(length, 4);
    unsigned char back[4] = {};
    ASSERT_TRUE(xml.Base64Decode(text, back, &length));
    EXPECT_EQ(memcmp(back, bytes, 4), 0);
}

} // namespace
