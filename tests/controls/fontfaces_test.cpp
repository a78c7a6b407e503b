#include "mframe/controls/fontfaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Chosen(const QString& family, QFont::StyleHint hint, QFont::Weight weight)
{
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(11);
    font.setWeight(weight);
    return QFontInfo(font).family().toStdString();
}

// Asking for the stand-in draws with the font that asking for the named face
// draws with (whether or not the face is installed), so the window looks the
// same without the search for a missing face.
TEST(FontFaces, EachFaceStandsForTheFontItWouldBeDrawnWith)
{
    const struct {
        const char* face;
        QFont::StyleHint hint;
        QFont::Weight weight;
    } uses[] = {
        {"Fixedsys", QFont::Monospace, QFont::Normal},   {"Courier New", QFont::Monospace, QFont::Normal},
        {"Arial", QFont::AnyStyle, QFont::Medium},       {"Arial", QFont::AnyStyle, QFont::Bold},
        {"Segoe UI", QFont::AnyStyle, QFont::Medium},    {"Segoe UI", QFont::AnyStyle, QFont::Bold},
        {"맑은고딕", QFont::AnyStyle, QFont::Medium},
    };
    for (const auto& use : uses) {
        const QString face = QString::fromUtf8(use.face);
        EXPECT_EQ(Chosen(FontFaces::Installed(face), use.hint, use.weight), Chosen(face, use.hint, use.weight))
            << use.face;
    }
}

// A face of the table that is not installed is asked for as an installed
// stand-in; any other face, installed or unknown, is asked for as named.
TEST(FontFaces, TableFacesMapToInstalledStandInsOthersPassThrough)
{
    const struct {
        QString face;
        bool inTable;
    } cases[] = {
        {QStringLiteral("Fixedsys"), true},
        {QStringLiteral("Courier New"), true},
        {QStringLiteral("Arial"), true},
        {QStringLiteral("Segoe UI"), true},
        {QString::fromUtf8("맑은고딕"), true},
        {QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family(), false},
        {QStringLiteral("No Such Face"), false},
    };
    for (const auto& c : cases) {
        const QString asked = FontFaces::Installed(c.face);
        if (!c.inTable || QFontDatabase::hasFamily(c.face)) {
            EXPECT_EQ(asked.toStdString(), c.face.toStdString());
            continue;
        }
        EXPECT_NE(asked.toStdString(), c.face.toStdString());
        EXPECT_TRUE(QFontDatabase::hasFamily(asked)) << asked.toStdString() << " for " << c.face.toStdString();
    }
}

} // namespace
