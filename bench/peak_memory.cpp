// Runs a program and writes the largest resident set of it and anything it started, in KiB,
// into a file: peak_memory REPORT PROGRAM [ARGUMENT...]. Ends with the program's status.
// A child's peak as the kernel counts it includes the address space it was started from, so
// the benchmark, itself large, starts the programs it measures through this small static one.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_memory REPORT PROGRAM [ARGUMENT...]\n");
        return 127;
    }
    const pid_t child = fork();
    if (child < 0) return 127;
    if (child == 0) {
        execv(argv[2], argv + 2);
        std::fprintf(stderr, "peak_memory: cannot start %s\n", argv[2]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) return 127;
    }
    if (FILE* report = std::fopen(argv[1], "w")) {
        std::fprintf(report, "%ld\n", usage.ru_maxrss);
        std::fclose(report);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
