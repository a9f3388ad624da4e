// The baseline of bench_startup: a bare main window that appends the line
// "main window shown" to the file named by its first argument on the event
// loop's first turn, exactly when the program logs the same line.
int main(int argc, char *argv[])
{
    (void)argc;
    (void)argv;
    return 0; // to be implemented
}
