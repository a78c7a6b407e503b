/*
 * Clicks one registry command on a page built from a RowCase, with the current line set to 12, and
 * compares what followed against the case. Device calls, frame status, stop calls and message
 * boxes are joined with ';' in that order into one effects string. The reply element's text is
 * read back. Then either no record is expected, when the case's code is 0, or exactly one record,
 * checked field by field.
 */
#include "commandfixture.h"

void CommandFixture::CheckRow(const RowCase& c)
{
    QStringList ids{QLatin1String(c.id)};
    if (c.reply)
        ids << QLatin1String(c.reply);
    QMap<QString, QString> values;
    if (c.value)
        values[QLatin1String(c.id)] = *c.value;
    MakePage(ids, values);
    services.curLine = 12;

    Click(QLatin1String(c.id));

    QStringList effects = cmd.calls;
    effects << frame.status;
    for (int i = 0; i < frame.stops; ++i)
        effects << QStringLiteral("OnStop");
    for (const QString& m : messages)
        effects << QStringLiteral("Box(%1)").arg(m);
    EXPECT_EQ(effects.join(QLatin1Char(';')).toStdString(), c.effects.toStdString());
    if (c.reply) {
        EXPECT_EQ(Value(QLatin1String(c.reply)).toStdString(), c.replyText.toStdString());
    }
    if (c.code == 0) {
        EXPECT_TRUE(output.records.empty());
        return;
    }
    ASSERT_EQ(output.records.size(), 1u);
    const ReportRecord& r = output.records.front();
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.device, c.device);
    EXPECT_EQ(r.success, 1);
    EXPECT_EQ(r.line, 12);
    EXPECT_EQ(r.command.toStdString(), c.command ? c.command : c.id);
    EXPECT_EQ(r.params.toStdString(), c.params.toStdString());
    EXPECT_EQ(r.result.toStdString(), c.result.toStdString());
    // Under an event code the answer stands in the name column, the event
    // form's one text column.
    EXPECT_EQ(r.name.toStdString(), c.code < 20 ? c.result.toStdString() : std::string());
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_EQ(r.loop, 0);
}
