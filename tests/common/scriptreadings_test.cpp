// The reading chosen for a script file: kept in the program folder for the
// file's bytes, found again by any path that names the file, dropped when
// the bytes change.
#include "common/scriptreadings.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// "Kakao창" in CP949, "Kakaoâ" with a C1 sign in UTF-8: both readings fit.
const QByteArray kTwoWays = "// Kakao\xC3\xA2\r\nx = 1;\r\n";

class ScriptReadingsTest : public ::testing::Test {
protected:
    TempProgramFolder home;
    QString Path(const QString& name) const { return home.file(name); }
};

TEST_F(ScriptReadingsTest, AChoiceHoldsForTheBytesItWasMadeFor)
{
    home.write("a.kx", kTwoWays);
    const StoredEncoding guessed = StoredReadingOf(kTwoWays);
    const StoredEncoding other = guessed == StoredEncoding::Cp949 ? StoredEncoding::Utf8 : StoredEncoding::Cp949;
    EXPECT_FALSE(ScriptReadings::ChosenFor(Path("a.kx"), kTwoWays));

    ASSERT_TRUE(ScriptReadings::Choose(Path("a.kx"), BytesStamp::Of(kTwoWays), other));
    EXPECT_EQ(ScriptReadings::ChosenFor(Path("a.kx"), kTwoWays), other);

    // The same file by another name: a link, and "." and ".." steps.
    ASSERT_TRUE(QFile::link(Path("a.kx"), Path("link.kx")));
    home.write("sub/.keep", "");
    EXPECT_EQ(ScriptReadings::ChosenFor(Path("link.kx"), kTwoWays), other);
    EXPECT_EQ(ScriptReadings::ChosenFor(Path("sub/../a.kx"), kTwoWays), other);

    // Bytes of the same size but another content, and another file with
    // the same bytes: the choice is not theirs.
    QByteArray changed = kTwoWays;
    changed[0] = '#';
    EXPECT_FALSE(ScriptReadings::ChosenFor(Path("a.kx"), changed));
    home.write("b.kx", kTwoWays);
    EXPECT_FALSE(ScriptReadings::ChosenFor(Path("b.kx"), kTwoWays));

    // Choosing again replaces the choice; a missing file keeps none.
    ASSERT_TRUE(ScriptReadings::Choose(Path("a.kx"), BytesStamp::Of(kTwoWays), guessed));
    EXPECT_EQ(ScriptReadings::ChosenFor(Path("a.kx"), kTwoWays), guessed);
    EXPECT_FALSE(ScriptReadings::Choose(Path("missing.kx"), BytesStamp::Of(kTwoWays), other));
    EXPECT_EQ(home.read("ScriptReadings.cfg").count('\n'), 1);
}

// Lines of the store that do not read as a choice are passed over, and a
// store that cannot be read leaves every file to its own reading.
TEST_F(ScriptReadingsTest, AStoreOfOtherLinesIsPassedOver)
{
    home.write("a.kx", kTwoWays);
    home.write("ScriptReadings.cfg", "nonsense\n\tCP949\t\t\nNOT-A-READING\t1\t00\t/x\n");
    EXPECT_FALSE(ScriptReadings::ChosenFor(Path("a.kx"), kTwoWays));
    ASSERT_TRUE(ScriptReadings::Choose(Path("a.kx"), BytesStamp::Of(kTwoWays), StoredEncoding::Utf16Le));
    EXPECT_EQ(ScriptReadings::ChosenFor(Path("a.kx"), kTwoWays), StoredEncoding::Utf16Le);
}

// The store is read no further than a megabyte, whatever has grown it, and
// written back within that size, the oldest choices giving way.
TEST_F(ScriptReadingsTest, TheStoreIsReadAndKeptWithinAMegabyte)
{
    home.write("a.kx", kTwoWays);
    home.write("b.kx", kTwoWays + "// b\r\n");
    ASSERT_TRUE(ScriptReadings::Choose(Path("a.kx"), BytesStamp::Of(kTwoWays), StoredEncoding::Cp949));
    const QByteArray first = home.read("ScriptReadings.cfg");
    ASSERT_TRUE(ScriptReadings::Choose(Path("b.kx"), BytesStamp::Of(kTwoWays + "// b\r\n"), StoredEncoding::Cp949));
    const QByteArray second = home.read("ScriptReadings.cfg").mid(first.size());
    // A's choice, two megabytes of lines of no use, then b's choice.
    const QByteArray garbage = QByteArray(1000, 'x') + '\n';
    home.write("ScriptReadings.cfg", first + garbage.repeated(2 << 10) + second);
    EXPECT_EQ(ScriptReadings::ChosenFor(Path("a.kx"), kTwoWays), StoredEncoding::Cp949);
    EXPECT_FALSE(ScriptReadings::ChosenFor(Path("b.kx"), kTwoWays + "// b\r\n"));

    // A megabyte of choices, a kilobyte each: one more, and the oldest gives way.
    QByteArray many;
    const QByteArray hash = BytesStamp::Of(kTwoWays).sha256.toHex();
    for (int i = 0; i < 1024; ++i) {
        const QByteArray head = "CP949\t" + QByteArray::number(kTwoWays.size()) + '\t' + hash + "\t/gone/";
        const QByteArray tail = '/' + QByteArray::number(i) + ".kx\n";
        many += head + QByteArray(1024 - head.size() - tail.size(), 'n') + tail;
    }
    ASSERT_EQ(many.size(), 1 << 20);
    home.write("ScriptReadings.cfg", many);
    ASSERT_TRUE(ScriptReadings::Choose(Path("a.kx"), BytesStamp::Of(kTwoWays), StoredEncoding::Utf8));
    const QByteArray store = home.read("ScriptReadings.cfg");
    EXPECT_LE(store.size(), 1 << 20);
    EXPECT_FALSE(store.contains("/0.kx\n"));
    EXPECT_TRUE(store.contains("/1023.kx\n"));
    EXPECT_EQ(ScriptReadings::ChosenFor(Path("a.kx"), kTwoWays), StoredEncoding::Utf8);
}

// What the user chose stays choosable; other readings must fit the bytes.
TEST_F(ScriptReadingsTest, TheReadingAFileWasWrittenInIsAlwaysChoosable)
{
    const QByteArray hangulOnly = "\xDC\xC2\xD8\xD5"; // "시험" in UTF-16LE: no NUL, no ASCII
    home.write("h.kx", hangulOnly);
    EXPECT_FALSE(ScriptReadings::WhyNotChoosable(Path("h.kx"), hangulOnly, StoredEncoding::Utf16Le).isEmpty());
    ASSERT_TRUE(ScriptReadings::Choose(Path("h.kx"), BytesStamp::Of(hangulOnly), StoredEncoding::Utf16Le));
    EXPECT_TRUE(ScriptReadings::WhyNotChoosable(Path("h.kx"), hangulOnly, StoredEncoding::Utf16Le).isEmpty());
    EXPECT_FALSE(ScriptReadings::WhyNotChoosable(Path("h.kx"), hangulOnly, StoredEncoding::Utf16Be).isEmpty());
}

} // namespace
