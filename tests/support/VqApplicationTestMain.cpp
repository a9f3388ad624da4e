#include "support/VqTestRunner.h"

#include "app/VqApplicationRepositoryContext.h"
#include "widgets/VqGraphicsWidgetItemFactory.h"

int main(int argc, char *argv[])
{
    // As the program does: the repository answers through the application's
    // static members, which each fixture sets as it needs. It outlives the
    // application object, whose children may reach the repository as they go.
    VqApplicationRepositoryContext repositoryContext;
    VqRepositoryContext::set(&repositoryContext);
    // As the program does: pages make their web widget items through it.
    VqGraphicsWidgetItemFactory widgetItemFactory;
    VqWidgetItemFactory::set(&widgetItemFactory);
    return VqTestRunner::run(argc, argv);
}
