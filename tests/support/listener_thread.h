// SPDX-License-Identifier: GPL-3.0-or-later
// A bus listener (buslisten/) on a thread of its own, gathering what it
// hears while the test drives the bus from its own thread or another
// process. Link buslisten to use it.
#pragma once

#include <buslisten/bus_listener.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace testsupport {

class ListenerThread {
public:
    // Opens `line` at `baud` 8N1 now (throws buslisten::ListenError) and
    // listens until stop().
    ListenerThread(const std::string& line, int32_t baud,
                   std::optional<buslisten::Protocol> protocol)
        : listener_(buslisten::ListenLine::open(line, settingsAt(baud)), protocol),
          thread_([this] { run(); }) {}
    ~ListenerThread() { stop(); }
    ListenerThread(const ListenerThread&) = delete;
    ListenerThread& operator=(const ListenerThread&) = delete;

    // Waits until `count` frames (unframed bytes included) have been heard
    // or `timeout` has passed; the count heard.
    std::size_t waitForFrames(std::size_t count, std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (heard_.frames.size() >= count || std::chrono::steady_clock::now() >= until)
                    return heard_.frames.size();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Stops listening (what waits is given out) and returns all that was heard.
    buslisten::Heard stop() {
        if (thread_.joinable()) {
            running_ = false;
            thread_.join();
            listener_.finish(heard_);
        }
        return heard_;
    }

    const buslisten::BusListener& listener() const { return listener_; }

private:
    static buslisten::LineSettings settingsAt(int32_t baud) {
        buslisten::LineSettings settings;
        settings.baud = baud;
        return settings;
    }

    void run() {
        buslisten::Heard step;
        while (running_) {
            pollfd p{listener_.fd(), POLLIN, 0};
            // A line that has ended stays readable: do not spin on it.
            if (poll(&p, 1, 20) > 0 && !listener_.readAvailable(step))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            listener_.tick(step);
            std::lock_guard lock(mutex_);
            heard_.frames.insert(heard_.frames.end(), step.frames.begin(), step.frames.end());
            heard_.unanswered.insert(heard_.unanswered.end(), step.unanswered.begin(),
                                     step.unanswered.end());
            step.clear();
        }
    }

    buslisten::BusListener listener_;
    std::mutex mutex_;
    buslisten::Heard heard_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

} // namespace testsupport
