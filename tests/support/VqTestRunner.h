#pragma once
#include <QObject>
#include <functional>
/// Runs several Qt Test classes from one executable.
///
/// Command line: `<test> [ClassName] [Qt Test options and functions]`. With a
/// class name only that class runs; without one every class registered with
/// VQ_TEST_CLASS runs with the options given. Classes registered with
/// VQ_TEST_SCENARIO need a fresh process and run only when named, each from
/// its own CTest entry (vq_add_scenario).
class VqTestRunner final
{
public:
    using Factory = std::function<QObject *()>;
    /// Registers a test class; used through VQ_TEST_CLASS at namespace scope.
    static bool registerClass(const char *name, Factory factory, bool runByDefault = true);
    /// Creates the application object with the program's identity and runs the tests.
    static int run(int argc, char *argv[]);
};

#define VQ_TEST_CLASS(Class)                                                          \
    namespace {                                                                       \
    const bool registered_##Class = VqTestRunner::registerClass(#Class, [] { return new Class; }); \
    }

#define VQ_TEST_SCENARIO(Class)                                                       \
    namespace {                                                                       \
    const bool registered_##Class =                                                   \
        VqTestRunner::registerClass(#Class, [] { return new Class; }, false);         \
    }
