#pragma once

// The request block of a modal file or folder dialog asked for by another
// thread. It lives on the caller's stack; the UI thread fills in the result
// and then sets the done flag under the mutex, which releases the caller.

#include <condition_variable>
#include <mutex>
#include <string>

struct DialogWaitState {
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
};

struct DialogRequest {
    enum class Kind { File, FileInFolder, Folder };
    Kind kind = Kind::File;
    unsigned char mode = 0; // 1 open, anything else save
    std::wstring initialFolder;
    std::wstring defaultExtension;
    std::wstring fileName;
    std::wstring filter;
    std::wstring title;
    bool result = false;
    std::wstring* resultPath = nullptr;
    DialogWaitState* wait = nullptr;
};

// Sets the request's done flag and wakes its caller however the handler ends.
class DialogRequestDone {
public:
    explicit DialogRequestDone(DialogRequest& request) : request_(request) {}
    ~DialogRequestDone()
    {
        // Woken under the lock: the caller may free the request as soon as
        // it gets the mutex back.
        std::lock_guard<std::mutex> lock(request_.wait->mutex);
        request_.wait->done = true;
        request_.wait->condition.notify_one();
    }
    DialogRequestDone(const DialogRequestDone&) = delete;
    DialogRequestDone& operator=(const DialogRequestDone&) = delete;

private:
    DialogRequest& request_;
};
