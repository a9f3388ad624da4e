/*
 * Hands the command line to VqProgramEntry::exec, whose result becomes the exit code.
 */
#include "app/VqProgramEntry.h"

int main(int argc, char *argv[])
{
    return VqProgramEntry::exec(argc, argv);
}
