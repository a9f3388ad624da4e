#pragma once
#include <QString>

#include <exception>
#include <utility>

/// Keeps exceptions inside the workers of the program: one that leaves a
/// thread's run() aborts the program, and one that leaves a QtConcurrent task
/// comes back in whichever thread asks for its result. Every worker body runs
/// through run().
class VqWorkerGuard final
{
public:
    VqWorkerGuard() = delete;

    /// What work() returns; when it throws, the warning "<worker> failed: <why>"
    /// and what failed(why) returns instead, why telling what went wrong ("not
    /// enough memory" for an allocation that failed; never empty). failed
    /// reports the failure the way the worker reports any other, and must not throw.
    template <typename Work, typename Failed>
    static auto run(const char *worker, Work &&work, Failed &&failed) noexcept -> decltype(work())
    {
        try {
            return std::forward<Work>(work)();
        } catch (...) {
            return std::forward<Failed>(failed)(reported(worker, std::current_exception()));
        }
    }

private:
    /// Why error was thrown, after the warning.
    static QString reported(const char *worker, const std::exception_ptr &error) noexcept;
};
