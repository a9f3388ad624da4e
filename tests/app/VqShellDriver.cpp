// Runs the program as main() does and triggers actionQuit once the main window
// is shown, so tests see the whole start-up and closing sequence.
#include "VqProgramEntry.h"

int main(int argc, char *argv[])
{
    return VqProgramEntry::exec(argc, argv); // to be implemented: the quit hook
}
