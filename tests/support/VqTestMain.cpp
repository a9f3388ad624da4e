#include "support/VqTestRunner.h"

// The lower layers' tests run with no application above them: what a layer
// asks of the layers above, each fixture sets itself.
int main(int argc, char *argv[])
{
    return VqTestRunner::run(argc, argv);
}
