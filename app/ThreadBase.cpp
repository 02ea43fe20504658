#include "app/ThreadBase.h"

#include <future>
#include <system_error>

int ThreadBase::Start() {
    Stop();
    // Start returns once the thread has run OnBegin, so a Stop right after
    // Start cannot be undone by OnBegin setting the flags afterwards.
    std::promise<void> begun;
    std::future<void> ready = begun.get_future();
    try {
        thread = std::thread([this, &begun] {
            OnBegin();
            begun.set_value();
            Run();
            OnEnd();
        });
    } catch (const std::system_error&) {
        return 1;
    }
    ready.wait();
    return 0;
}

void ThreadBase::Stop() {
    RequestStop();
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id()) thread.detach();
        else thread.join();
    }
}

void ThreadBase::Execute() {
    OnBegin();
    Run();
    OnEnd();
}

void ThreadBase::OnBegin() {
    OnEnd();
    running = 1;
    keepGoing = 1;
}

ThreadBase::~ThreadBase() {
    keepGoing = 0;
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id()) thread.detach();
        else thread.join();
    }
}
