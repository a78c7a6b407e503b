#pragma once
#include "common/streamsocket.h"

#include <QObject>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <list>
#include <memory>
#include <optional>
#include <utility>

// One program per program folder. The first start holds an exclusive lock
// on "Quibex.lock" in the folder for its whole life (the system drops it
// when the process ends, however it ends) and listens on a socket of the
// user's own in the runtime folder. A later start on the same folder finds
// the lock taken, hands its arguments to the running program through that
// socket and ends without touching the folder. While the holder is still
// starting, a thread of its own keeps the later starts and tells them to
// keep waiting: its UI thread may be busy for longer than a later start
// waits for an answer.
class CProgramFolderLock : public QObject {
    Q_OBJECT
public:
    explicit CProgramFolderLock(const QString& folder, QObject* parent = nullptr);
    ~CProgramFolderLock() override;

    enum class Lock {
        Held,       // this process holds the folder now
        Busy,       // another program holds it: hand over to it
        Unavailable // the folder cannot be locked at all (read-only, not ours)
    };
    // Takes the folder (made when missing). For Unavailable, `why` says why.
    Lock TryLock(QString* why = nullptr);
    // The holder starts taking hand-overs; false when it cannot listen.
    // Until Started, they are kept, each later start told at once and then
    // every kKeepWaitingMs to keep waiting.
    bool Listen();
    // The holder has started: what was kept meanwhile is answered and taken
    // now, later hand-overs as they come, on this thread.
    void Started();
    // A later start: sends the arguments to the holder and waits for its
    // answer; false when for `timeoutMs` the holder neither answered nor
    // told it to keep waiting, or when `giveUp` says so.
    bool HandOver(const QStringList& arguments, int timeoutMs, bool (*giveUp)() = nullptr) const;

    // The socket's path for a program folder.
    static QString ChannelPath(const QString& folder);

    // Bounds on the peers of the channel: a later start connects, sends its
    // hand-over at once and is answered at once (while the holder starts,
    // once it has started), so more peers than this at a time, or one that
    // has sent no whole hand-over after this long, is none; a new one takes
    // the place of the oldest that has sent none, else of the oldest.
    static constexpr int kMaxPeers = 8;
    static constexpr int kPeerLifeMs = 3000;
    static constexpr int kKeepWaitingMs = 1000;
    // Lists that name something kept of one batch; the oldest give way.
    static constexpr int kMaxBatch = kMaxPeers;

signals:
    // Once for each batch of hand-overs (what came within a short while):
    // the lists that name something, oldest first (one that repeats the one
    // before it counts once), else one empty list.
    void argumentsReceived(const QList<QStringList>& batch);

private:
    // A later start's connection, until it has handed over and gone.
    struct Peer {
        explicit Peer(CStreamSocket accepted) : socket(std::move(accepted)), lapses(kPeerLifeMs) {}
        CStreamSocket socket;
        QByteArray received;
        QDeadlineTimer lapses;
        bool handedOver = false; // kept while the holder starts
        std::unique_ptr<QSocketNotifier> readable; // on the UI thread
    };
    enum class Heard { More, Whole, Nothing };
    // Reads what has come; Nothing: the peer is none (gone, or not sending
    // one hand-over within the bound).
    static Heard Hear(Peer& peer, QStringList* arguments = nullptr);
    // Where a new peer takes its place among `peers`, which are full.
    static std::list<Peer>::iterator GivingWay(std::list<Peer>& peers);
    class WhileStarting;

    void Accept();
    void Adopt(Peer&& peer);
    void OnPeerReadable(Peer& peer);
    void Drop(Peer& peer);
    void DropLapsedPeers();
    void Take(const QStringList& arguments);

    QString m_folder;
    int m_fd = -1;
    int m_listenFd = -1;
    std::unique_ptr<WhileStarting> m_starting;
    std::unique_ptr<QSocketNotifier> m_incoming;
    std::list<Peer> m_peers; // oldest first
    QTimer m_lapse;          // at the oldest peer's end
    QTimer m_batch;          // delivers m_handed
    QTimer m_resumeListening;
    std::optional<QList<QStringList>> m_handed;
};

// Arguments as a later start hands them over: names of files made absolute
// against the start's working folder, flags as they are.
QStringList AbsoluteArguments(const QStringList& arguments);
