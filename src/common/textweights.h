#pragma once
#include "common/textfrequencies.h"
#include "common/textshapeweights.h"

#include <QByteArrayView>

// How likely a run of characters that are not ASCII is in text as people
// write it, read as UTF-8 (in whichever language writes it likeliest) and
// read as CP949 (Korean), as costs: -log2 of its probability in quarter bits
// (textfrequencies.h), the likelier the cheaper. Bytes valid both as UTF-8
// and as CP949 are read the way whose runs cost less.

// What stands around a run: the ASCII character before it and after it, and
// the case of the ASCII letters of the word the run sits in.
struct RunSurroundings {
    RunSide before = RunSide::Apart;
    char letterBefore = 0; // the ASCII letter before the run, small, if there is one
    RunSide after = RunSide::Apart;
    bool capitalFirst = false;  // the word begins with an ASCII capital before the run
    bool capitalBefore = false; // a capital before the run, after the word's first letter
    bool smallBefore = false;   // a small letter before the run
    bool capitalAfter = false;
    bool smallAfter = false;
    // The ASCII letters glued before and after the run, and whether they
    // reach another run there (the word goes on past them).
    QByteArrayView lettersBefore;
    QByteArrayView lettersAfter;
    bool runBeforeLetters = false;
    bool runAfterLetters = false;
    // The rest of the comment or string the run stands in, beside those
    // letters: back to its start or the run before, and ahead to its end
    // unless another run comes first (whose text before it is); none for a
    // run in code.
    QByteArrayView textBefore;
    QByteArrayView textAfter;
};

// A run read as UTF-8: its code points, all from U+0080 to U+07FF; its cost
// in each language (kLanguageCount of them) is added to costs, and the least
// of them is returned.
int AddUtf8RunCosts(const char32_t* chars, int count, const RunSurroundings& around, qint64* costs);

// What naming one of the languages costs: a text read in one language pays
// it once, a text whose runs are read each in its likeliest once a run.
int LanguageChoiceCost();

// A run read as CP949: its characters (0 for a pair that is none). The
// ASCII letters glued to runs are weighed once over the text, as English
// words beside Korean or as the rest of a word in the UTF-8 reading, and so
// are the other words of a comment or string that holds runs: English beside
// Korean, or words of the language the runs are read in.
int Cp949RunCost(const char16_t* chars, int count, const RunSurroundings& around);

// Whether a text is likelier Korean in CP949 than in UTF-8: the Korean
// cost of the text's runs against the least of each language's (a text is
// written in one language), with the shape of its words weighed beside them
// (textshapeweights.h: a letter outside every alphabet, a capital after a
// small letter, Korean inside a Latin word, a sign where signs stand);
// shapeWeight is the CP949 weight less the UTF-8 one.
bool Cp949IsLikelier(qint64 cp949Cost, qint64 leastUtf8Cost, qint64 shapeWeight);
