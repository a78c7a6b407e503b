#pragma once
#include "kxtextpos.h"
#include <QByteArray>

// Bits of a buffer update notification.
enum KxUpdateBits : unsigned {
    UPDATE_LINELEN = 0x0001,    // line lengths changed
    UPDATE_LINECOUNT = 0x0002,  // lines were added or removed
    UPDATE_SINGLELINE = 0x0100, // the change is confined to the given line
    UPDATE_FLAGSONLY = 0x0200,  // only line flags changed
    UPDATE_RESET = 0x1000,      // the whole text was replaced (line -1)
};

// Tells a view where a position it holds (cursor, anchor, selection) lies
// after a change.
class CUpdateContext {
public:
    virtual ~CUpdateContext() = default;
    virtual void AdjustPoint(TextPos& point) const = 0;
};

// A view of the buffer. Views learn of every change only through these
// notifications, which keeps several views of one script in step.
class CKxTextBufferListener {
public:
    virtual ~CKxTextBufferListener() = default;
    // source: the view that made the change, or none (undo, redo, load);
    // context: how positions move, or none; line: the first line concerned.
    virtual void OnBufferUpdate(CKxTextBufferListener* source, const CUpdateContext* context, unsigned bits, int line) = 0;
    // Called on the view that closes an undo group, while the group is still
    // open, with the action and text of the group's last record.
    virtual void AfterEditAction(int action, const QByteArray& text)
    {
        (void)action;
        (void)text;
    }
};
