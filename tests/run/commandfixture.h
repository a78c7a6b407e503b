#pragma once
// A page holding the given elements and the services around it, with the
// device commands, the repository and the clock faked; and the registry
// table's case shape.
#include "run/commandtable.h"
#include "run/scriptpageview.h"
#include "runfakes.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

struct RowCase {
    const char* id;
    std::optional<QString> value; // nullopt: the element has no value
    QString effects;              // device calls, frame calls and message boxes, in order
    const char* reply;            // reply element, nullptr for none
    QString replyText;
    int code; // 0: no record
    int level;
    int device;
    QString params;
    QString result;
    const char* command = nullptr; // the record's command when not the id
};

// Names a failing case by its command and value.
inline void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.id << " " << (c.value ? c.value->toStdString() : std::string("<unset>"));
}

class CommandFixture : public ::testing::Test {
protected:
    FakeScrUserCmd cmd;
    FakeFrame frame;
    FakeEditor editor;
    RecordingOutput output;
    FakeStoredObjects repository;
    QStringList messages;
    std::vector<int> ends;
    CommandServices services;
    std::unique_ptr<CScriptPageView> page;
    quint32 now = 0; // the millisecond tick count the commands read

    void SetUp() override
    {
        services.cmd = &cmd;
        services.frame = &frame;
        services.editor = &editor;
        services.output = &output;
        services.repository = &repository;
        services.tickCount = [this] { return now; };
        services.endScript = [this](int code) { ends.push_back(code); };
        services.messageBox = [this](const QString& text) { messages << text; };
        cmd.onWait = [this](int ms) { now += quint32(ms); };
    }

    void MakePage(const QStringList& ids, const QMap<QString, QString>& values = {})
    {
        PageDocument doc;
        for (const QString& id : ids)
            doc.inputs.append(PageInput{id, values.value(id), values.contains(id)});
        page = std::make_unique<CScriptPageView>(doc, QString(), CScriptPageView::Callbacks{});
    }

    void Click(const QString& id)
    {
        const CommandRow* row = CommandTable::Find(id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        CommandTable::Run(*row, services, *page);
    }

    // The command on a page with its element (holding the value) and its reply element.
    void Run(const QString& id, const QString& value)
    {
        const CommandRow* row = CommandTable::Find(id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        QStringList ids{id};
        if (row->reply)
            ids << QLatin1String(row->reply);
        MakePage(ids, {{id, value}});
        Click(id);
    }

    // Clicks the case's command (the fakes answer 1 and "txt" unless told
    // otherwise) and checks effects, reply and record.
    void CheckRow(const RowCase& c);

    QString Value(const QString& id)
    {
        QString v;
        return page->GetValue(id, &v) ? v : QStringLiteral("<unset>");
    }
};


