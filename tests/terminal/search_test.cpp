// Filtering and find as logic tables, and the search thread under a live stream.
#include "ptyfixture.h"
#include "terminal/receiveprocessor.h"
#include "terminal/searchengine.h"
#include "terminal/searchthread.h"
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Builds a filter set from its rows and the match-case and whole-word switches, both off unless
// given.
FilterSet Filters(std::vector<FilterRow> rows, bool matchCase = false, bool wholeWord = false)
{
    return FilterSet{std::move(rows), matchCase, wholeWord};
}

// A hit is the [start, end) columns of the match, e.g. "y" in "warn: y" is (6, 7); rows are tried
// in list order, so "err" wins at 7 although "warn" comes first in the text, and whole word checks
// only the first occurrence of each row.
TEST(FilterMatching, Table)
{
    struct
    {
        const char* name;
        QString text;
        FilterSet filters;
        std::optional<FilterHit> hit;
    } cases[] = {
        {"case ignored by default", "Error: x\r\n", Filters({{"err", true}}), FilterHit{0, 3}},
        {"match case", "Error: x\r\n", Filters({{"err", true}}, true), std::nullopt},
        {"unticked rows take no part", "warn: y\r\n", Filters({{"warn", false}, {"y", true}}), FilterHit{6, 7}},
        {"the first ticked row in list order wins", "a warn err\r\n", Filters({{"err", true}, {"warn", true}}),
         FilterHit{7, 10}},
        {"an empty row matches every line at 0", "anything\r\n", Filters({{"", true}}), FilterHit{0, 0}},
        {"whole word: inside a word", "error x\r\n", Filters({{"err", true}}, false, true), std::nullopt},
        {"whole word: before a colon", "err: x\r\n", Filters({{"err", true}}, false, true), FilterHit{0, 3}},
        {"whole word: at the line end", "x err\r\n", Filters({{"err", true}}, false, true), FilterHit{2, 5}},
        {"whole word: only the first occurrence", "errx err\r\n", Filters({{"err", true}}, false, true),
         std::nullopt},
        {"whole word: a later row still tries", "errx ok\r\n", Filters({{"err", true}, {"ok", true}}, false, true),
         FilterHit{5, 7}},
        {"Korean text", QString::fromUtf8("\xec\x97\xb0\xea\xb2\xb0 \xec\x8b\xa4\xed\x8c\xa8\r\n"),
         Filters({{QString::fromUtf8("\xec\x8b\xa4\xed\x8c\xa8"), true}}), FilterHit{3, 5}},
        {"no filters", "text\r\n", Filters({}), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchFilters(c.text, c.filters), c.hit) << c.name;
}

// The filter copy keeps number, time and text but its attributes are only the hit: 255 at its
// start and 0 at its end, dropping the main line's colour.
TEST(FilterMatching, FilterLineCarriesNumberTimeTextAndHighlight)
{
    const TextLine main{"id Error: x\r\n", 42, 1234, {{0, 31}}, {}};
    const TextLine copy = FilterLineFor(main, FilterHit{3, 6});
    EXPECT_EQ(copy.text, main.text);
    EXPECT_EQ(copy.number, 42);
    EXPECT_EQ(copy.timeMs, 1234);
    EXPECT_EQ(copy.attrs, (std::vector<AttrPair>{{3, 255}, {6, 0}}));
}

TEST(Find, Table)
{
    const QStringList lines{"first abc line\r\n", "nothing\r\n", "abcabc\r\n", "x Abc y\r\n", "last"};
    auto text = [&](int i) { return lines.value(i); };
    struct
    {
        const char* name;
        FindQuery query;
        FindStart start;
        FindOutcome outcome;
    } cases[] = {
        {"forwards from the top", {"abc"}, {0, 0}, {FindOutcome::Found, 0, 6, 3}},
        {"forwards after a selection at 0", {"abc"}, {2, 1, true}, {FindOutcome::Found, 2, 3, 3}},
        {"forwards again after that", {"abc"}, {2, 4, true}, {FindOutcome::Found, 3, 2, 3}},
        {"match case skips Abc", {"abc", true}, {2, 4, true}, {FindOutcome::Found, 0, 6, 3}},
        {"only match above, no wrap", {"first", false, false, false}, {1, 0}, {FindOutcome::HitBottom}},
        {"only match above, wrap", {"first", false, false, true}, {1, 0}, {FindOutcome::Found, 0, 0, 5}},
        {"backwards from the first line, no wrap", {"zzz", false, false, false, true}, {0, 15},
         {FindOutcome::HitTop}},
        {"backwards finds the last occurrence before the start", {"abc", false, false, true, true}, {2, 4, true},
         {FindOutcome::Found, 2, 0, 3}},
        {"backwards wraps to the end", {"last", false, false, true, true}, {1, 9}, {FindOutcome::Found, 4, 0, 4}},
        {"nowhere", {"zzz"}, {2, 0}, {FindOutcome::NoMatches}},
        {"whole word skips abcabc", {"abc", false, true}, {1, 0}, {FindOutcome::Found, 3, 2, 3}},
    };
    // `text` answers an empty string for an index outside the list.
    for (const auto& c : cases)
        EXPECT_EQ(FindInLines(c.query, c.start, static_cast<int>(lines.size()), text), c.outcome) << c.name;
}

TEST(Find, StartsAfterTheSelectionOrAtTheVisibleLines)
{
    auto endColumn = [](int line) { return line * 10; };
    const SelectionRange sel{4, 2, 6, 3};
    EXPECT_EQ(StartOfFind(false, sel, {4, 2}, {6, 2}, 0, 10, 50, endColumn).line, 4);
    EXPECT_EQ(StartOfFind(false, sel, {4, 2}, {6, 2}, 0, 10, 50, endColumn).column, 3);
    EXPECT_EQ(StartOfFind(true, sel, {6, 2}, {4, 2}, 0, 10, 50, endColumn).line, 4);
    EXPECT_EQ(StartOfFind(false, std::nullopt, {}, {}, 20, 10, 50, endColumn).line, 20);
    EXPECT_EQ(StartOfFind(false, std::nullopt, {}, {}, 20, 10, 50, endColumn).column, 0);
    const FindStart back = StartOfFind(true, std::nullopt, {}, {}, 20, 10, 50, endColumn);
    EXPECT_EQ(back.line, 29);
    EXPECT_EQ(back.column, 290);
    EXPECT_EQ(StartOfFind(true, std::nullopt, {}, {}, 45, 10, 50, endColumn).line, 49);
}

// What the filter page must hold: every complete main line that matches.
std::vector<std::pair<int, TextLine>> ExpectedMatches(const LineStore& main, const FilterSet& filters)
{
    std::vector<std::pair<int, TextLine>> out;
    main.Read([&](const LineStore::Lines& lines) {
        // The last line of the page is still being received and is never filtered, hence i + 1.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (const auto hit = MatchFilters(lines[i].text, filters))
                out.emplace_back(static_cast<int>(i), FilterLineFor(lines[i], *hit));
        // Read wants the callback to answer a value, which is not used here.
        return 0;
    });
    return out;
}

// Four filter changes land at steps 12, 37, 62 and 87 (step % 25 == 12, index step / 25) while
// lines stream in; only the last set, where "code" matches every third line, decides the expected
// page.
TEST(SearchThread, LiveStreamWithFiltersChangingKeepsEveryMatchOnce)
{
    LineStore main, filter;
    ReceiveProcessor receive(main, [] { return 7; });
    receive.StartPage();
    SearchThread search(main, filter);
    search.SetFilters(Filters({{"error", true}}));
    search.Start();

    // About 1 MB/s: 10 KB every 10 ms for a second, filters changed while it runs.
    const std::vector<FilterSet> changes{Filters({{"warn", true}, {"error", true}}),
                                         Filters({{"7", true}}, false, true), Filters({{"ERROR", true}}, true),
                                         Filters({{"warn", false}, {"code", true}})};
    QByteArray chunk;
    int n = 0;
    QElapsedTimer clock;
    clock.start();
    for (int step = 0; step < 100; ++step) {
        chunk.clear();
        while (chunk.size() < 10000) {
            // Lines cycle through three shapes by n % 3, so each set of filters matches a
            // different subset.
            chunk += (n % 3 == 0 ? "ERROR code " : n % 3 == 1 ? "warn: x" : "plain ") + QByteArray::number(n) + "\r\n";
            ++n;
        }
        receive.Process(chunk);
        search.Activate();
        if (step % 25 == 12) {
            search.SetFilters(changes[step / 25]);
            search.ReSearch();
        }
        QThread::msleep(10);
    }
    const FilterSet last = changes.back();
    // The thread has caught up when its next line is the unfinished last line of the page.
    ASSERT_TRUE(WaitUntil([&] { return search.NextLine() >= main.Count() - 1; }, 60000));
    QElapsedTimer stopping;
    stopping.start();
    search.Stop();
    EXPECT_FALSE(search.IsRunning());

    const auto expected = ExpectedMatches(main, last);
    ASSERT_EQ(filter.Count(), static_cast<int>(expected.size()));
    filter.Read([&](const LineStore::Lines& lines) {
        for (size_t i = 0; i < lines.size(); ++i) {
            // Line numbers start at 1, so the main line at index i carries number i + 1.
            EXPECT_EQ(lines[i].number, expected[i].first + 1);
            EXPECT_EQ(lines[i].text, expected[i].second.text);
            EXPECT_EQ(lines[i].attrs, expected[i].second.attrs);
        }
        return 0;
    });
    EXPECT_GT(expected.size(), 1000u);
}

// Each of the 200000 lines matches, so the final count proves the restarted thread neither repeats
// nor skips a line after a stop in the middle of a rebuild.
TEST(SearchThread, StopsBetweenTwoLinesOfALongRebuild)
{
    LineStore main, filter;
    ReceiveProcessor receive(main, [] { return 0; });
    receive.StartPage();
    QByteArray log;
    for (int i = 0; i < 200000; ++i)
        log += "line " + QByteArray::number(i) + " err\r\n";
    receive.Process(log);
    SearchThread search(main, filter);
    search.SetFilters(Filters({{"err", true}}));
    search.Start();
    ASSERT_TRUE(WaitUntil([&] { return filter.Count() > 1000; }));
    search.Stop(); // cooperative: it returns once the line in hand is done
    const int done = filter.Count();
    EXPECT_LT(done, 200000);
    // A new thread goes on after the last filtered line.
    search.Start();
    // The page ends in "\r\n", so its last line is empty and unfinished, and Count() - 1 equals
    // 200000.
    ASSERT_TRUE(WaitUntil([&] { return search.NextLine() >= main.Count() - 1; }, 60000));
    search.Stop();
    EXPECT_EQ(filter.Count(), 200000);
}

// An empty row matches every line; of five added lines the last is unfinished, so 4 filter lines
// mean a thread ran, and B staying at 0 shows A's wake-ups do not reach it.
TEST(SearchThread, TwoTerminalsNeverWakeEachOther)
{
    LineStore mainA, filterA, mainB, filterB;
    SearchThread a(mainA, filterA), b(mainB, filterB);
    a.SetFilters(Filters({{"", true}}));
    b.SetFilters(Filters({{"", true}}));
    a.Start();
    b.Start();
    ASSERT_TRUE(WaitUntil([&] { return a.NextLine() == 0 && b.NextLine() == 0; }));
    QThread::msleep(50); // both asleep now
    for (LineStore* main : {&mainA, &mainB})
        for (int i = 1; i <= 5; ++i)
            main->AddLine(TextLine{"x\r\n", i, 0, {}, {}});
    for (int i = 0; i < 20; ++i)
        a.Activate();
    ASSERT_TRUE(WaitUntil([&] { return filterA.Count() == 4; }));
    QThread::msleep(100);
    EXPECT_EQ(filterB.Count(), 0);
    b.Activate();
    ASSERT_TRUE(WaitUntil([&] { return filterB.Count() == 4; }));
}

} // namespace
