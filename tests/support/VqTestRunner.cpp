#include "support/VqTestRunner.h"

#include "app/VqApplicationRepositoryContext.h"
#include "widgets/VqGraphicsWidgetItemFactory.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
struct Registration
{
    VqTestRunner::Factory factory;
    bool runByDefault;
};

std::map<std::string, Registration> &registry()
{
    static std::map<std::string, Registration> classes;
    return classes;
}
} // namespace

bool VqTestRunner::registerClass(const char *name, Factory factory, bool runByDefault)
{
    registry().emplace(name, Registration{std::move(factory), runByDefault});
    return true;
}

int VqTestRunner::run(int argc, char *argv[])
{
    // As the program does: web views need it before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // As the program does: the repository answers through the application's
    // static members, which each fixture sets as it needs. It outlives the
    // application object, whose children may reach the repository as they go.
    VqApplicationRepositoryContext repositoryContext;
    VqRepositoryContext::set(&repositoryContext);
    // As the program does: pages make their web widget items through it.
    VqGraphicsWidgetItemFactory widgetItemFactory;
    VqWidgetItemFactory::set(&widgetItemFactory);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltro"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltro"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The media devices ask the sound server once, when first used; machines
    // without one get a warning then, which must fall outside every test.
    QMediaDevices::audioOutputs();

    std::vector<char *> args(argv, argv + argc);
    std::vector<std::string> selected;
    if (args.size() > 1 && registry().count(args[1])) {
        selected.push_back(args[1]);
        args.erase(args.begin() + 1);
    } else {
        for (const auto &entry : registry()) {
            if (entry.second.runByDefault)
                selected.push_back(entry.first);
        }
    }

    int failures = 0;
    for (const std::string &name : selected) {
        std::unique_ptr<QObject> test(registry().at(name).factory());
        failures += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return failures == 0 ? 0 : 1;
}

int main(int argc, char *argv[])
{
    return VqTestRunner::run(argc, argv);
}
