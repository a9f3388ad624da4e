#include "pdf/VqPdfRenderReaper.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

std::shared_ptr<VqPdfRenderReaper> VqPdfRenderReaper::shared()
{
    static std::mutex mutex;
    static std::weak_ptr<VqPdfRenderReaper> living;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<VqPdfRenderReaper> reaper = living.lock();
    if (!reaper) {
        reaper = std::shared_ptr<VqPdfRenderReaper>(new VqPdfRenderReaper);
        living = reaper;
    }
    return reaper;
}

VqPdfRenderReaper::VqPdfRenderReaper()
    : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_thread([this] { watch(); })
{
}

VqPdfRenderReaper::~VqPdfRenderReaper()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    wake();
    m_thread.join();
    if (m_wake >= 0)
        close(m_wake);
}

quint64 VqPdfRenderReaper::hold(const Process &process)
{
    quint64 key = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        key = m_nextKey++;
        m_held.emplace(key, Held{process, std::chrono::steady_clock::now() + restMs});
    }
    wake();
    return key;
}

std::optional<VqPdfRenderReaper::Process> VqPdfRenderReaper::reclaim(quint64 key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto held = m_held.find(key);
    if (held == m_held.end())
        return std::nullopt;
    const Process process = held->second.process;
    m_held.erase(held);
    // The thread may go on watching the channel until it next looks: a hang-up there is no longer its business.
    return process;
}

void VqPdfRenderReaper::end(pid_t pid, int channel)
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (channel >= 0)
        close(channel);
}

void VqPdfRenderReaper::wake()
{
    const quint64 one = 1;
    if (m_wake >= 0 && write(m_wake, &one, sizeof one) < 0) {
        // Full, or broken: the thread is awake anyway, or has nothing to wait on.
    }
}

std::chrono::milliseconds VqPdfRenderReaper::letRestedSparesGo()
{
    const auto now = std::chrono::steady_clock::now();
    auto next = std::chrono::steady_clock::time_point::max();
    for (auto &[key, held] : m_held) {
        if (!held.process.spare)
            continue;
        if (held.restsUntil <= now)
            held.process.spare.reset();
        else
            next = std::min(next, held.restsUntil);
    }
    if (next == std::chrono::steady_clock::time_point::max())
        return std::chrono::milliseconds(-1);
    return std::chrono::ceil<std::chrono::milliseconds>(next - now);
}

void VqPdfRenderReaper::watch()
{
    std::vector<pollfd> watched;
    std::vector<quint64> keys; // of the channels watched, after the event file
    for (;;) {
        watched.assign(1, pollfd{m_wake, POLLIN, 0});
        keys.clear();
        std::chrono::milliseconds timeout(-1);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_quit || m_wake < 0)
                return;
            timeout = letRestedSparesGo();
            for (const auto &[key, held] : m_held) {
                // No events asked for: poll tells hang-ups and errors alone, never the replies of a rendering.
                watched.push_back(pollfd{held.process.channel, 0, 0});
                keys.push_back(key);
            }
        }
        if (poll(watched.data(), nfds_t(watched.size()), int(timeout.count())) <= 0)
            continue;
        quint64 wakes = 0;
        if (watched.front().revents && read(m_wake, &wakes, sizeof wakes) < 0) {
            // Emptied by another read: nothing to do.
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t index = 0; index < keys.size(); ++index) {
            const auto held = m_held.find(keys.at(index));
            // A channel reclaimed meanwhile is its owner's again, whatever poll says of it.
            if (watched.at(index + 1).revents == 0 || held == m_held.end())
                continue;
            end(held->second.process.pid, held->second.process.channel);
            m_held.erase(held);
        }
    }
}
