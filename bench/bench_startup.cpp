// Start-up time: launches the program with "-log" in fresh private HOME/XDG
// folders under the offscreen platform, waits for the log line "main window
// shown", ends the process; the same for bench_bare_window. Prints the median
// of several runs of each and their ratio, which must stay under 3.
int main()
{
    return 0; // to be implemented
}
