// Plans in every encoding the program reads, written here byte for byte,
// edited in the real window's plan pane (its context menu, its dialogs),
// read again by a new window (every name as it was, whatever the edits left
// the bytes looking like) and run from the command line.
#include "windowfixture.h"
#include "ifstestsupport.h"
#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/scriptreadings.h"
#include "common/textcodec.h"
#include "iface/ifsdefs.h"
#include "mframe/shell/commandline.h"
#include "run/userfunctionlib.h"
#include "mframe/dialogs/loopcountdlg.h"
#include "mframe/panes/importplanfiledlg.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "support/filedialoganswer.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The names of one plan: the plan, its suite, the case kept (its loop count
// changed), the case deleted and the case imported.
struct PlanNames {
    const char* what;
    StoredEncoding encoding;
    const char* plan;
    const char* suite;
    const char* kept;
    const char* deleted;
    const char* added;
};

// CP949: once the case whose name is no UTF-8 (전화) is gone, the bytes
// left read likelier as UTF-8 (창x5 is "âx5", Caf챕 "Café"), and so does the
// added Kakao창 ("Kakaoâ").
// UTF-8: once the case of three-byte characters is gone, the accented names
// left read as CP949 too. UTF-16: Korean with syllables whose low byte is
// zero (가, 대, 관), in both byte orders, with and without the mark.
const PlanNames kPlans[] = {
    {"CP949", StoredEncoding::Cp949, "창x5", "Caf챕", "Touch챕", "전화", "Kakao창"},
    {"UTF-8", StoredEncoding::Utf8, "Prüfung", "Größe", "Touché", "測定", "OKé"},
    {"UTF-8 BOM", StoredEncoding::Utf8Bom, "Prüfung", "Größe", "Touché", "測定", "OKé"},
    {"UTF-16LE BOM", StoredEncoding::Utf16LeBom, "시험", "가전", "대기", "관리", "준비"},
    {"UTF-16LE", StoredEncoding::Utf16Le, "시험", "가전", "대기", "관리", "준비"},
    {"UTF-16BE BOM", StoredEncoding::Utf16BeBom, "시험", "가전", "대기", "관리", "준비"},
    {"UTF-16BE", StoredEncoding::Utf16Be, "시험", "가전", "대기", "관리", "준비"},
};

void PrintTo(const PlanNames& p, std::ostream* os) { *os << p.what; }

QString Named(const char* utf8) { return QString::fromUtf8(utf8); }

QByteArray PlanBytes(const PlanNames& p)
{
    const QString text = QStringLiteral("<TestPlan name=\"%1\" loop=\"1\" checked=\"1\">\r\n"
                                        "  <TestSuite name=\"%2\" loop=\"1\" checked=\"1\">\r\n"
                                        "    <TestCase name=\"%3\" path=\"%3.kx\" loop=\"1\" checked=\"1\"/>\r\n"
                                        "    <TestCase name=\"%4\" path=\"%4.kx\" loop=\"1\" checked=\"1\"/>\r\n"
                                        "  </TestSuite>\r\n"
                                        "</TestPlan>\r\n")
                             .arg(Named(p.plan), Named(p.suite), Named(p.kept), Named(p.deleted));
    const std::optional<QByteArray> bytes = EncodeStoredTextIn(text, p.encoding);
    EXPECT_TRUE(bytes);
    EXPECT_EQ(StoredEncodingOf(*bytes), p.encoding) << "the plan as written reads in its own encoding";
    return bytes.value_or(QByteArray());
}

// Runs `answer` on the first visible top-level widget of type T once it is
// shown (a modal dialog, a menu), within ten seconds.
template <typename T>
void AnswerNextShown(std::function<void(T*)> answer)
{
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, deadline] {
        T* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                shown = t;
        if (!shown && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (shown)
            answer(shown);
        else
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
    });
    poll->start(10);
}

class PlanReadingsTest : public WindowTest, public ::testing::WithParamInterface<PlanNames> {
protected:
    void SetUp() override
    {
        InstallVorrax(m_home);
        CAppUtils::CreateProgramFolders();
        UserFunctionLib::InstallIfMissing();
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_YES_ANSWER);
        });
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        SetMessageBoxHandler(nullptr);
    }
    void Start(const CommandLineRequest& request = {})
    {
        g_MFrameOption.LoadOptions();
        StartWindow(request);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    // The run log's records of one kind, each as its columns.
    QList<QStringList> Records(const QString& kind) const
    {
        QList<QStringList> records;
        QDirIterator logs(m_home.file("TestSuite/Log"), {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
        while (logs.hasNext()) {
            QFile log(logs.next());
            if (log.fileName().contains(QLatin1String("__SendToLog_")) || !log.open(QIODevice::ReadOnly))
                continue;
            for (const QString& line : QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                if (const QStringList columns = line.split(QLatin1Char('\t')); columns.value(3) == kind)
                    records << columns;
        }
        return records;
    }
    QTreeView* Tree() const { return m_frame->PlanDock()->findChild<QTreeView*>(QStringLiteral("planTree")); }

    // Chooses `command` from the plan pane's context menu on the item whose
    // text starts with `name`.
    void OnItem(const QString& name, const QString& command)
    {
        QTreeView* tree = Tree();
        tree->expandAll();
        const QModelIndexList hits = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, name + " (", -1,
                                                          Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(hits.size(), 1) << name.toStdString();
        AnswerNextShown<QMenu>([command](QMenu* menu) {
            for (QAction* action : menu->actions())
                if (action->text() == command)
                    action->trigger();
            menu->close();
        });
        emit tree->customContextMenuRequested(tree->visualRect(hits[0]).center());
    }

    // The tree as "name (loop)" lines, indented by depth.
    QStringList Shape() const
    {
        QStringList out;
        const QAbstractItemModel* model = Tree()->model();
        const std::function<void(const QModelIndex&, int)> visit = [&](const QModelIndex& parent, int depth) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex item = model->index(row, 0, parent);
                out << QString(depth * 2, QLatin1Char(' ')) + item.data().toString();
                visit(item, depth + 1);
            }
        };
        visit(QModelIndex(), 0);
        return out;
    }

    QStringList m_boxes;
};

TEST_P(PlanReadingsTest, AnEditedPlanReadsBackWithEveryNameAndRuns)
{
    const PlanNames& p = GetParam();
    m_home.write("TestSuite/Plan.Plan", PlanBytes(p));
    const QString plan = m_home.file(QStringLiteral("TestSuite/Plan.Plan"));
    const QString addedScript = m_home.file(QStringLiteral("TestSuite/Script/Added.kx"));
    m_home.write(QStringLiteral("TestSuite/Script/Added.kx"), "function main() {}\r\n");
    m_home.write(QStringLiteral("TestSuite/") + Named(p.kept) + QStringLiteral(".kx"), "function main() {}\r\n");
    Start();
    const QStringList before = {Named(p.plan) + " (1)", "  " + Named(p.suite) + " (1)", "    " + Named(p.kept) + " (1)",
                                "    " + Named(p.deleted) + " (1)"};
    ASSERT_EQ(Shape(), before);

    // Delete a case (the question answered Yes), change the loop count of
    // another, then import a case into the suite as the user fills the plan
    // editor.
    OnItem(Named(p.deleted), QStringLiteral("Delete"));
    AnswerNextShown<CLoopCountDlg>([](CLoopCountDlg* dialog) {
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("3"));
        dialog->accept();
    });
    OnItem(Named(p.kept), QStringLiteral("Loop  Count"));
    AnswerNextShown<CImportPlanFileDlg>([&](CImportPlanFileDlg* dialog) {
        dialog->NameField()->setText(Named(p.added));
        AnswerNextFileDialog(addedScript);
        dialog->OnBnClickedBrowse();
        dialog->OnBnClickedOk();
        if (dialog->isVisible())
            dialog->reject();
    });
    OnItem(Named(p.suite), QStringLiteral("Import"));
    const QStringList after = {Named(p.plan) + " (1)", "  " + Named(p.suite) + " (1)", "    " + Named(p.kept) + " (3)",
                               "    " + Named(p.added) + " (1)"};
    EXPECT_EQ(Shape(), after);
    EXPECT_EQ(m_boxes, QStringList({QStringLiteral("삭제하시겠습니까?")}));

    // The program reads the plan in the encoding its bytes are written in.
    // Bytes the CP949 plan's edits left read as UTF-8 by themselves: only a
    // held reading reads them back as written.
    const QByteArray bytes = m_home.read("TestSuite/Plan.Plan");
    EXPECT_EQ(ScriptReadings::ChosenFor(plan, bytes).value_or(StoredReadingOf(bytes)), p.encoding);
    if (p.encoding == StoredEncoding::Cp949) {
        EXPECT_EQ(StoredEncodingOf(bytes), StoredEncoding::Utf8);
    }

    // A new window reads the plan as the edits left it.
    m_frame.reset();
    Start();
    EXPECT_EQ(Shape(), after);
    EXPECT_EQ(m_frame->PlanDock()->PlanFile().CasePath(1), QStringLiteral("Script\\Added.kx"));

    // Named on the command line, it runs: the kept case three times, then
    // the imported one.
    m_frame.reset();
    Start(ParseRunCommandLine({plan}));
    ASSERT_TRUE(WaitFor([&] { return Records(QStringLiteral("SCRIPT END")).size() >= 4; }, 60000))
        << Records(QStringLiteral("SCRIPT END")).size();
    QStringList ran;
    for (const QStringList& record : Records(QStringLiteral("SCRIPT RUN")))
        ran << record.value(4);
    ran.sort();
    QStringList expected = {Named(p.kept), Named(p.kept), Named(p.kept), Named(p.added)};
    expected.sort();
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(Records(QStringLiteral("Plan file cannot be opened")).isEmpty());
    EXPECT_TRUE(WaitFor([&] { return m_frame->RunState().GetState() == UI_STATE_READY; }));
}

INSTANTIATE_TEST_SUITE_P(Encodings, PlanReadingsTest, ::testing::ValuesIn(kPlans),
                         [](const ::testing::TestParamInfo<PlanNames>& info) {
                             QString name = QString::fromLatin1(info.param.what);
                             name.remove(QLatin1Char('-')).replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
