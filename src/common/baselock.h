#pragma once
#include <QRecursiveMutex>

// The lock that the LoRa classes and the thread base derive from. A thread
// may take it again while it holds it; every entry is paired with a leave.
class CBaseLock {
public:
    CBaseLock() = default;
    virtual ~CBaseLock() = default;
    CBaseLock(const CBaseLock&) = delete;
    CBaseLock& operator=(const CBaseLock&) = delete;

    // Non-zero enters, zero leaves.
    void Lock(int enter)
    {
        if (enter)
            m_mutex.lock();
        else
            m_mutex.unlock();
    }

    // Holds the lock for a scope.
    class Scoped {
    public:
        explicit Scoped(CBaseLock& lock) : m_lock(lock) { m_lock.Lock(1); }
        ~Scoped() { m_lock.Lock(0); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        CBaseLock& m_lock;
    };

private:
    QRecursiveMutex m_mutex;
};
