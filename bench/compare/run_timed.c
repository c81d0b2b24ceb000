/* Runs one command and reports what the kernel and a monotonic clock say about it:
 *
 *   run_timed REPORT COMMAND [ARG...]
 *
 * REPORT gets one line "wall_s cpu_s peak_kib exit_code" once the command has ended; the
 * command's own output goes where ours goes. The clock runs from just before the fork to
 * the reaped child, so that the launcher's own start (a process like /usr/bin/time, about
 * 1-2 ms here) is not counted in the command's time. The peak is the child's maximum
 * resident set (wait4): a child of this small process starts from its small resident set,
 * not from that of the interpreter that runs the rounds (the kernel keeps the larger of the
 * two as the child's peak across exec). */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Seconds(struct timespec t) { return (double)t.tv_sec + t.tv_nsec / 1e9; }
static double CpuSeconds(struct timeval t) { return (double)t.tv_sec + t.tv_usec / 1e6; }

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: run_timed REPORT COMMAND [ARG...]\n");
    return 2;
  }
  FILE* report = fopen(argv[1], "w");
  if (!report) {
    perror(argv[1]);
    return 2;
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("wait4");
    return 2;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  fprintf(report, "%.6f %.6f %ld %d\n", Seconds(end) - Seconds(start),
          CpuSeconds(usage.ru_utime) + CpuSeconds(usage.ru_stime), usage.ru_maxrss, code);
  return fclose(report) == 0 ? code : 2;
}
