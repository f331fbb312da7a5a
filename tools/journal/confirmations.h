// The confirmations of a batch of kept messages, each the clean close of
// its connection, on a thread of their own: every close also hands the
// sender its end in the system's network code, which costs about as much as
// taking a message, and the receiver's thread goes on with the next
// messages meanwhile. A lone message's confirmation is sent on the spot,
// with no hand-over. The process ending first resets what is still open,
// so a sender never takes a message as kept that was not.
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class Confirmations {
public:
    Confirmations();
    // Sends what is waiting, then ends the thread.
    ~Confirmations();
    Confirmations(const Confirmations&) = delete;
    Confirmations& operator=(const Confirmations&) = delete;

    // Connections whose messages are kept: each is closed cleanly, now or
    // on the thread; they are no longer the caller's.
    void send(std::vector<int> connections);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<int> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

// The clean close: no reset, whatever the socket was set to on its way.
void closeCleanly(int fd);
