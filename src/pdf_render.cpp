/*
 * Hands the command line to VqPdfRenderServer and returns its exit code.
 */
#include "pdf/VqPdfRenderServer.h"

int main(int argc, char *argv[])
{
    return VqPdfRenderServer::exec(argc, argv);
}
