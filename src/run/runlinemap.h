#pragma once
#include "editor/kxtextpos.h"
#include <QByteArrayList>
#include <vector>

// Where the lines of a running script are in the editor while it is edited.
// The run reports the lines of the text it was started with; each of those
// lines keeps two anchors in the editor's text (its first character that is
// not a blank, and its end) that follow every insertion and deletion, so a
// line moved by typing above it is found where it went. A line whose text
// was deleted whole is nowhere any more.
//
// Until a run's text is taken the map is the identity: the editor's lines
// are the run's.
class CRunLineMap {
public:
    // The editor's text now is the text of the run that starts.
    void Take(const QByteArrayList& lines);
    // The editor holds another text (a script was loaded): no line of the
    // run is in it.
    void Drop();
    // Text was inserted from `start` to `end` (where the inserted text now
    // ends). A line whose first character is at the insertion's start moves
    // with what follows it.
    void Insert(TextPos start, TextPos end);
    // The text from `start` to `end` was deleted. True when a line of the
    // run went with it.
    bool Delete(TextPos start, TextPos end);

    bool IsTaken() const { return m_taken; }
    // The editor's line (from 0) of the run's line (from 0); -1 when it is
    // no longer there.
    int EditorLine(int runLine) const;
    // The run's lines (from 0, ascending) that lie on the given editor
    // lines (ascending).
    std::vector<int> RunLinesOn(const std::vector<int>& editorLines) const;

private:
    struct Anchor {
        TextPos first; // the first character that is not a blank
        TextPos end;   // the end of the line's text
        bool gone = false;
    };
    std::vector<Anchor> m_anchors;
    bool m_taken = false;
};
