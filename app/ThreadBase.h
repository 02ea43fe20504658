#pragma once
// ThreadBase: a thread wrapper with a virtual body. Nothing in the game
// derives from it. A derived class must call Stop in its own destructor: the
// base destructor still waits for the thread, but by then the derived part
// (and its Run) is gone.

#include <atomic>
#include <cstdint>
#include <thread>

class ThreadBase {
public:
    ThreadBase() = default;
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    virtual void Run() = 0;
    // Stops a running thread, then starts a new one that runs OnBegin, Run
    // and OnEnd. 1 when the thread could not be started, else 0.
    virtual int Start();
    // Asks the thread to stop and waits for it without limit.
    virtual void Stop();
    // OnBegin, Run and OnEnd on the calling thread.
    virtual void Execute();
    virtual bool IsRunning() const { return running != 0; }
    virtual bool IsActive() const { return keepGoing != 0; }
    virtual void RequestStop() { keepGoing = 0; }
    virtual int Ignored(int) { return 1; }
    virtual ~ThreadBase();
    virtual void OnBegin();
    virtual void OnEnd() { running = 0; }

    // Threads of the standard library cannot be suspended from outside;
    // both report that nothing happened.
    bool Suspend() { return false; }
    bool Resume() { return false; }

    std::atomic<uint8_t> running{0};
    std::atomic<uint8_t> keepGoing{0};
    std::thread thread;  // not joinable when there is no thread
};
