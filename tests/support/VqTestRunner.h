#pragma once
#include <QObject>
#include <functional>
/// Runs several Qt Test classes from one executable.
///
/// Command line: `<test> [ClassName] [Qt Test options and functions]`. With a
/// class name only that class runs (scenarios that need a fresh process use
/// this); without one every registered class runs with the options given.
class VqTestRunner final
{
public:
    using Factory = std::function<QObject *()>;
    /// Registers a test class; used through VQ_TEST_CLASS at namespace scope.
    static bool registerClass(const char *name, Factory factory);
    /// Creates the application object with the program's identity and runs the tests.
    static int run(int argc, char *argv[]);
};

#define VQ_TEST_CLASS(Class)                                                          \
    namespace {                                                                       \
    const bool registered_##Class = VqTestRunner::registerClass(#Class, [] { return new Class; }); \
    }
