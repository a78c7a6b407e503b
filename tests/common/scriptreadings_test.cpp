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
