#pragma once
// A closable multi-producer, single-consumer channel between worker threads
// and the UI thread.
//
//   auto [tx, rx] = make_channel<Update>();
//
// Each end closes its side when it is destroyed (or on close()). Once the
// receiver is gone every send fails, so a worker learns that nobody listens
// and can end. Once every sender is gone the receiver still drains what was
// queued, and then reports the channel as closed; a receiver waiting with a
// time-out wakes at once when the last sender goes.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace halvane {

template <typename T>
class Sender;
template <typename T>
class Receiver;

template <typename T>
class Channel {
public:
    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

private:
    friend class Sender<T>;
    friend class Receiver<T>;

    bool send(T&& value) {
        {
            std::lock_guard lock(mutex_);
            if (!receiver_alive_) return false;
            queue_.push_back(std::move(value));
        }
        ready_.notify_one();
        return true;
    }

    void add_sender() {
        std::lock_guard lock(mutex_);
        ++senders_;
    }

    void drop_sender() {
        {
            std::lock_guard lock(mutex_);
            if (--senders_ != 0) return;
        }
        ready_.notify_all();
    }

    void drop_receiver() {
        std::deque<T> dropped;
        {
            std::lock_guard lock(mutex_);
            receiver_alive_ = false;
            dropped.swap(queue_);
        }
        // Queued values are destroyed outside the lock.
    }

    std::optional<T> pop_locked() {
        if (queue_.empty()) return std::nullopt;
        std::optional<T> v(std::move(queue_.front()));
        queue_.pop_front();
        return v;
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> queue_;
    std::size_t senders_ = 0;
    bool receiver_alive_ = true;
};

// A sending end. Copies are further senders of the same channel; moving one
// leaves the source empty (its sends fail).
template <typename T>
class Sender {
public:
    Sender() = default;
    Sender(const Sender& other) : channel_(other.channel_) {
        if (channel_) channel_->add_sender();
    }
    Sender(Sender&& other) noexcept : channel_(std::move(other.channel_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(channel_, other.channel_);
        return *this;
    }
    ~Sender() { close(); }

    // False when the receiver is gone or this end is closed; the value is
    // then dropped.
    bool send(T value) {
        if (!channel_) return false;
        return channel_->send(std::move(value));
    }

    void close() {
        if (channel_) {
            channel_->drop_sender();
            channel_.reset();
        }
    }

    bool is_open() const { return channel_ != nullptr; }

private:
    template <typename U>
    friend std::pair<Sender<U>, Receiver<U>> make_channel();
    explicit Sender(std::shared_ptr<Channel<T>> channel) : channel_(std::move(channel)) {
        channel_->add_sender();
    }

    std::shared_ptr<Channel<T>> channel_;
};

// The receiving end; move-only.
template <typename T>
class Receiver {
public:
    Receiver() = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&& other) noexcept : channel_(std::move(other.channel_)) {}
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            close();
            channel_ = std::move(other.channel_);
        }
        return *this;
    }
    ~Receiver() { close(); }

    std::optional<T> try_recv() {
        if (!channel_) return std::nullopt;
        std::lock_guard lock(channel_->mutex_);
        return channel_->pop_locked();
    }

    // Waits up to the time-out for a value; returns early (empty) when the
    // last sender goes.
    template <typename Rep, typename Period>
    std::optional<T> recv_for(std::chrono::duration<Rep, Period> timeout) {
        if (!channel_) return std::nullopt;
        std::unique_lock lock(channel_->mutex_);
        channel_->ready_.wait_for(lock, timeout, [&] {
            return !channel_->queue_.empty() || channel_->senders_ == 0;
        });
        return channel_->pop_locked();
    }

    // Waits for a value; empty only once every sender is gone and the queue
    // is drained.
    std::optional<T> recv() {
        if (!channel_) return std::nullopt;
        std::unique_lock lock(channel_->mutex_);
        channel_->ready_.wait(lock, [&] {
            return !channel_->queue_.empty() || channel_->senders_ == 0;
        });
        return channel_->pop_locked();
    }

    // True once every sender is gone and nothing is left to drain (or this
    // end was closed).
    bool closed() const {
        if (!channel_) return true;
        std::lock_guard lock(channel_->mutex_);
        return channel_->senders_ == 0 && channel_->queue_.empty();
    }

    void close() {
        if (channel_) {
            channel_->drop_receiver();
            channel_.reset();
        }
    }

private:
    template <typename U>
    friend std::pair<Sender<U>, Receiver<U>> make_channel();
    explicit Receiver(std::shared_ptr<Channel<T>> channel) : channel_(std::move(channel)) {}

    std::shared_ptr<Channel<T>> channel_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto channel = std::make_shared<Channel<T>>();
    return {Sender<T>(channel), Receiver<T>(channel)};
}

}  // namespace halvane
