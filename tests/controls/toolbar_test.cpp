/*
 * Drives the toolbar view inside a shown main window, with buttons built on QActions that the
 * fixture hands out. Pixel grabs check captions, skin images found in any letter case, hover and
 * press faces, disabled looks and oversized images; clicks check which commands are issued. A
 * button gets its state only through its action, as SetState applies what CommandRule gives.
 * Toolbar records each triggered command in issued. Each test writes its PNGs into a temporary
 * program folder before building the Toolbar, and the last test shows the images are not read from
 * disk again.
 */
#include "controls/skinfixture.h"
#include "mframe/controls/skinbutton.h"
#include "mframe/controls/skinimages.h"
#include "mframe/controls/toolbarview.h"
#include "mframe/shell/commandids.h"
#include "mframe/shell/commandrows.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// kFace fills the background image, kIcon every normal icon and kDisabledIcon every disabled one;
// kOver and kClick give each of the left, centre and right skin pieces its own colour, so a grab
// tells the pieces apart.
constexpr QRgb kFace = qRgb(230, 230, 250);
constexpr QRgb kIcon = qRgb(220, 0, 0);
constexpr QRgb kDisabledIcon = qRgb(0, 0, 220);
constexpr QRgb kOver[3] = {qRgb(180, 250, 180), qRgb(170, 240, 170), qRgb(160, 230, 160)};
constexpr QRgb kClick[3] = {qRgb(250, 240, 150), qRgb(240, 230, 140), qRgb(230, 220, 130)};
const char* const kPieces[3] = {"left", "center", "right"};

// The button images as they may lie on disk: any letter case, the disabled
// looks with their "_" before the extension.
void WriteSkin(const TempProgramFolder& folder)
{
    // Mixed letter cases are what the disabled-image test relies on to show that the images are
    // found in any letter case.
    const char* const normal[] = {"FileOpen.png", "SC_OPEN_SCRIPT.PNG", "sc_save_script.png", "sc_debug.PNG",
                                  "33.png", "11.png", "22.png", "44.png"};
    const char* const disabled[] = {"FILEOPEN_.PNG", "sc_open_script_.png", "Sc_Save_Script_.png", "sc_debug_.PNG",
                                    "33_.png", "11_.PNG", "22_.png", "44_.Png"};
    for (const char* name : normal)
        WriteSolidPng(folder, QStringLiteral("Image/") + name, QSize(24, 24), kIcon);
    for (const char* name : disabled)
        WriteSolidPng(folder, QStringLiteral("Image/") + name, QSize(24, 24), kDisabledIcon);
    for (int i = 0; i < 3; ++i) {
        // Hover and press skins each come in three 5 by 30 pieces: left, centre and right.
        WriteSolidPng(folder, QStringLiteral("Image/sc_toolbar_btn_over_%1.png").arg(kPieces[i]), QSize(5, 30), kOver[i]);
        WriteSolidPng(folder, QStringLiteral("Image/sc_toolbar_btn_click_%1.png").arg(kPieces[i]), QSize(5, 30), kClick[i]);
    }
    // The background image is only 4 pixels wide, so kFace far from the left edge shows it spread
    // across the pane.
    WriteSolidPng(folder, QStringLiteral("Image/sa_toolbar_bg.png"), QSize(4, 45), kFace);
}

// The toolbar docked at the top of a shown main window, its buttons on
// actions in the states the command rules give before any run. Triggered
// actions are recorded in `issued`.
class Toolbar {
public:
    Toolbar()
        : toolbar(new CToolbarView([this](int command) { return ActionOf(command); }))
    {
        window.addDockWidget(Qt::TopDockWidgetArea, toolbar);
        window.setCentralWidget(new QWidget);
        window.resize(900, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Whatever the platform's cursor rests on, each test starts with the
        // mouse away from the buttons.
        for (QObject* child : toolbar->Face()->children()) {
            // A Leave event sent to every child of the face clears any hover that the real cursor
            // position may have set.
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(child, &leave);
        }
    }
    CSkinButton* Button(int command) const { return toolbar->Button(command); }
    // The button as the user sees it on the pane.
    QImage Look(int command) const
    {
        CSkinButton* button = Button(command);
        // Grabs the button's rectangle from the face rather than from the button, so the pane's
        // background shows wherever the button leaves it uncovered.
        return toolbar->Face()->grab(button->geometry()).toImage();
    }
    // A command's state as the window gives it to the command's action.
    void SetState(int command, const CommandState& state)
    {
        QAction* action = actions.at(command);
        action->setEnabled(state.enabled);
        // An empty caption leaves the action's icon text, and so the button's caption, as it was.
        if (!state.caption.isEmpty())
            action->setIconText(state.caption);
    }

    QMainWindow window;
    std::map<int, QAction*> actions;
    std::vector<int> issued;
    CToolbarView* toolbar;

private:
    QAction* ActionOf(int command)
    {
        // Parented to the window, so the window deletes it along with the fixture.
        auto* action = new QAction(&window);
        // Starts in the state the command rules give for a default context, before any run.
        action->setEnabled(CommandRule(command, CommandContext{}).enabled);
        QObject::connect(action, &QAction::triggered, [this, command] { issued.push_back(command); });
        // Recording each action here lets the last state test check how many commands asked for
        // one.
        actions[command] = action;
        return action;
    }
};

struct ButtonRow {
    int command;
    const char* caption;
    bool enabled;
};
// The buttons from left to right, with their captions (trailing spaces included) and the enabled
// state that a default context gives.
const ButtonRow kRow[] = {
    {ID_OPEN_PLAN, "OpenPlan", true},      {ID_OPEN_SCRIPT, "OpenScript", true},
    {ID_FILE_SAVE, "SaveScript", true},  {ID_DEBUG_SCRIPT, "DebugScript", false},
    {ID_PLAN_RUN, "PlanRun", false},       {ID_RUN, "Run   ", false},
    {ID_STOP, "Stop  ", false},           {ID_PAUSE, "Pause ", false},
};

TEST(Toolbar, WithoutImagesTheButtonsShowCaptionsAndIssueTheirCommands)
{
    TempProgramFolder folder;
    Toolbar bar;
    std::vector<int>& issued = bar.issued;

    int lastRight = -1;
    for (const ButtonRow& row : kRow) {
        CSkinButton* button = bar.Button(row.command);
        ASSERT_NE(button, nullptr) << row.caption;
        EXPECT_EQ(button->GetText(), QString::fromLatin1(row.caption));
        EXPECT_EQ(button->isEnabled(), row.enabled) << row.caption;
        // Each button must start right of the previous one's right edge, so the order of kRow is
        // the order on screen.
        EXPECT_GT(button->x(), lastRight) << row.caption << " lies after its left neighbour";
        lastRight = button->geometry().right();

        const QImage look = bar.Look(row.command);
        // Below 130 grey counts as ink; disabled captions must stay at 160 or lighter.
        if (row.enabled)
            EXPECT_LT(Darkest(look, look.rect()), 130) << row.caption << ": dark caption";
        else
            EXPECT_GE(Darkest(look, look.rect()), 160) << row.caption << ": grey caption";

        issued.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        if (row.enabled) {
            ASSERT_EQ(issued.size(), 1) << row.caption;
            EXPECT_EQ(issued.at(0), row.command);
        } else {
            EXPECT_TRUE(issued.empty()) << row.caption;
        }
    }
    // A plain white face where no button sits.
    const QImage face = bar.toolbar->Face()->grab().toImage();
    // Without a background image the face is white and ends in a black bottom row.
    EXPECT_EQ(face.pixel(face.width() - 10, 20), qRgb(255, 255, 255));
    EXPECT_EQ(face.pixel(face.width() - 10, face.height() - 1), qRgb(0, 0, 0)) << "the bottom line";
    // Separators leave wider gaps after DebugScript and after Pause.
    EXPECT_GE(bar.Button(ID_PLAN_RUN)->x() - bar.Button(ID_DEBUG_SCRIPT)->geometry().right(), 50);
}

TEST(Toolbar, DisabledButtonsShowTheirDisabledImageFoundInAnyLetterCase)
{
    TempProgramFolder folder;
    WriteSkin(folder);
    Toolbar bar;
    for (const ButtonRow& row : kRow) {
        const QImage look = bar.Look(row.command);
        // (12, 15) lies inside the 24 by 24 icon, while the button's last column lies beyond it.
        EXPECT_EQ(look.pixel(12, 15), row.enabled ? kIcon : kDisabledIcon) << row.caption;
        EXPECT_EQ(look.pixel(look.width() - 1, 15), kFace) << row.caption << ": the pane's face shows through";
    }
    CommandState state;
    // A default CommandState is expected to enable Run, which starts disabled, and the icon
    // follows the action's enabled state.
    bar.SetState(ID_RUN, state);
    EXPECT_EQ(bar.Look(ID_RUN).pixel(12, 15), kIcon);
    state.enabled = false;
    bar.SetState(ID_RUN, state);
    EXPECT_EQ(bar.Look(ID_RUN).pixel(12, 15), kDisabledIcon);
}

TEST(Toolbar, HoverAndPressShowTheirSkinsAndPressingShiftsIconAndCaption)
{
    TempProgramFolder folder;
    WriteSkin(folder);
    Toolbar bar;
    CSkinButton* button = bar.Button(ID_OPEN_SCRIPT);
    // Samples row 1 at the last column of the left piece, at the centre, and at the first column
    // of the right piece, for pieces 5 pixels wide.
    const auto skinAt = [&](const QImage& look) {
        const int w = look.width();
        return std::array<QRgb, 3>{look.pixel(4, 1), look.pixel(w / 2, 1), look.pixel(w - 5, 1)};
    };
    const auto icon = [](const QImage& look) { return PixelsWhere(look, look.rect(), [](QRgb p) { return p == kIcon; }); };
    const auto ink = [](const QImage& look) {
        return PixelsWhere(look, look.rect(), [](QRgb p) { return p != kIcon && IsInk(p); });
    };

    const QImage normal = bar.Look(ID_OPEN_SCRIPT);
    EXPECT_EQ(skinAt(normal), (std::array<QRgb, 3>{kFace, kFace, kFace}));

    // An enter event, not a cursor move, puts the button into hover.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->GetState(), CSkinButton::StateHover);
    const QImage hover = bar.Look(ID_OPEN_SCRIPT);
    EXPECT_EQ(skinAt(hover), (std::array<QRgb, 3>{kOver[0], kOver[1], kOver[2]}));
    // The top-left pixel keeps the pane's face, because the hover skin's corners are expected to
    // be rounded.
    EXPECT_EQ(hover.pixel(0, 0), kFace) << "rounded corners";

    QTest::mousePress(button, Qt::LeftButton);
    const QImage pressed = bar.Look(ID_OPEN_SCRIPT);
    EXPECT_EQ(skinAt(pressed), (std::array<QRgb, 3>{kClick[0], kClick[1], kClick[2]}));
    // Pressing moves both the icon and the caption one pixel right and one pixel down.
    EXPECT_EQ(icon(pressed), icon(hover).translated(1, 1));
    ASSERT_FALSE(ink(hover).isNull());
    EXPECT_EQ(ink(pressed), ink(hover).translated(1, 1));

    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(button->GetState(), CSkinButton::StateHover);
    // After release the button stays hovered and the icon is back in its unshifted place.
    EXPECT_EQ(icon(bar.Look(ID_OPEN_SCRIPT)), icon(hover));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(skinAt(bar.Look(ID_OPEN_SCRIPT)), (std::array<QRgb, 3>{kFace, kFace, kFace}));

    // A disabled button takes no hover.
    CSkinButton* stop = bar.Button(ID_STOP);
    QCoreApplication::sendEvent(stop, &enter);
    EXPECT_EQ(stop->GetState(), CSkinButton::StateNormal);
}

// A menu item above a button is chosen: the pointer rests on the button as
// its dialog opens, and has moved away when the dialog closes. The face
// follows the pointer, not the last enter.
TEST(Toolbar, HoverFaceFollowsThePointerAfterAModalDialog)
{
    TempProgramFolder folder;
    WriteSkin(folder);
    Toolbar bar;
    bar.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar.window));
    CSkinButton* button = bar.Button(ID_OPEN_SCRIPT);
    const QPoint inside = button->mapToGlobal(button->rect().center());
    const QPoint away = bar.window.mapToGlobal(QPoint(bar.window.width() / 2, bar.window.height() - 5));

    for (const bool endsOnButton : {false, true}) {
        QCursor::setPos(inside);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(inside));
        QCoreApplication::sendEvent(button, &enter);
        ASSERT_EQ(button->GetState(), CSkinButton::StateHover);

        QDialog dialog(&bar.window);
        // Runs once exec has entered its event loop, so the pointer moves while the dialog is
        // still open, and then the dialog closes.
        QTimer::singleShot(0, &dialog, [&] {
            QCursor::setPos(endsOnButton ? inside : away);
            dialog.accept();
        });
        dialog.exec();
        // Lets the events queued by the dialog's closing reach the button before its state is
        // read.
        QTest::qWait(20);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bar.window));
        EXPECT_EQ(button->GetState(), endsOnButton ? CSkinButton::StateHover : CSkinButton::StateNormal)
            << "pointer ends " << (endsOnButton ? "on" : "off") << " the button";
    }
}

// Skin images far larger than a button are refused: nothing is decoded and
// the button shows its caption alone.
TEST(Toolbar, OversizedSkinImagesAreRefusedAndTheCaptionRemains)
{
    TempProgramFolder folder;
    WriteSkin(folder);
    // Overwrites FileOpen.png with a 3000 by 3000 image and the centre hover piece with a 4 by
    // 4000 one; both are expected to be refused for their size.
    WriteSolidPng(folder, QStringLiteral("Image/FileOpen.png"), QSize(3000, 3000), kIcon);
    WriteSolidPng(folder, QStringLiteral("Image/sc_toolbar_btn_over_center.png"), QSize(4, 4000), kOver[1]);
    Toolbar bar;
    EXPECT_TRUE(SkinImages::Load(folder.file("Image/FileOpen.png")).isNull());
    EXPECT_TRUE(SkinImages::Load(folder.file("Image/sc_toolbar_btn_over_center.png")).isNull());
    // The 24 by 24 icon and the 4 by 45 background stay within the limit and load.
    EXPECT_FALSE(SkinImages::Load(folder.file("Image/11.png")).isNull()); // a button-sized image still loads
    EXPECT_FALSE(SkinImages::Load(folder.file("Image/sa_toolbar_bg.png")).isNull());

    const QImage look = bar.Look(ID_OPEN_PLAN);
    // No pixel has the icon colour, so the oversized FileOpen.png is not drawn on the OpenPlan
    // button.
    EXPECT_TRUE(PixelsWhere(look, look.rect(), [](QRgb p) { return p == kIcon; }).isNull());
    const QRect ink = PixelsWhere(look, look.rect(), IsInk);
    ASSERT_FALSE(ink.isNull()) << "the caption is drawn";
    EXPECT_LT(ink.left(), 8) << "with no icon the caption starts at the left";
}

TEST(Toolbar, ButtonStatesFollowTheFrameAndPauseReadsResumeWhileStepping)
{
    TempProgramFolder folder;
    Toolbar bar;
    // A run in progress, stopped at a line: the frame's rules give this row.
    CommandContext run;
    run.workerState = 7;
    run.stepFlag = true;
    run.editorShown = true;
    struct Step {
        int command;
        bool enable;
        const char* caption;
    };
    const Step running[] = {
        {ID_OPEN_PLAN, true, "OpenPlan"}, {ID_DEBUG_SCRIPT, false, "DebugScript"},
        {ID_RUN, false, "Run   "},      {ID_STOP, true, "Stop  "},
        {ID_PAUSE, true, "Resume"},
    };
    for (const Step& step : running) {
        // Each state reaches the button through its action, as the window applies it; the button's
        // enabled state and caption follow.
        bar.SetState(step.command, CommandRule(step.command, run));
        EXPECT_EQ(bar.Button(step.command)->isEnabled(), step.enable) << step.caption;
        EXPECT_EQ(bar.Button(step.command)->GetText(), QString::fromLatin1(step.caption));
    }
    // "Resume" fits beside the icon without being cut.
    CSkinButton* pause = bar.Button(ID_PAUSE);
    // The width must leave room for a 24-pixel icon plus the advance of Resume in the caption
    // font.
    EXPECT_GE(pause->width(), 24 + QFontMetrics(CSkinButton::CaptionFont()).horizontalAdvance(QStringLiteral("Resume")));

    std::vector<int>& issued = bar.issued;
    issued.clear();
    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_EQ(issued.size(), 1);
    EXPECT_EQ(issued.at(0), ID_PAUSE);

    run.stepFlag = false;
    // Clearing stepFlag turns the caption back to Pause with its trailing space.
    bar.SetState(ID_PAUSE, CommandRule(ID_PAUSE, run));
    EXPECT_EQ(pause->GetText(), QStringLiteral("Pause "));
    // Commands without a button have no button and lend the toolbar no action.
    EXPECT_EQ(bar.Button(1040), nullptr);
    EXPECT_EQ(bar.Button(32775), nullptr);
    // ActionOf ran once for each kRow entry, so the view asked for actions only for its eight
    // buttons.
    EXPECT_EQ(bar.actions.size(), std::size(kRow));
}

TEST(Toolbar, ImagesAreReadFromDiskOnce)
{
    TempProgramFolder folder;
    WriteSkin(folder);
    {
        Toolbar first;
        // Grabbing the whole face paints every button, so each image the toolbar uses is read
        // before the folder is removed.
        first.toolbar->Face()->grab(); // paints the face and every button
    }
    // With the Image folder gone, the second toolbar can only show its icons and face from images
    // kept in memory since the first.
    ASSERT_TRUE(QDir(folder.file("Image")).removeRecursively());

    Toolbar second;
    EXPECT_EQ(second.Look(ID_RUN).pixel(12, 15), kDisabledIcon);
    EXPECT_EQ(second.Look(ID_OPEN_PLAN).pixel(12, 15), kIcon);
    const QImage face = second.toolbar->Face()->grab().toImage();
    EXPECT_EQ(face.pixel(face.width() - 10, 20), kFace);
}

} // namespace
