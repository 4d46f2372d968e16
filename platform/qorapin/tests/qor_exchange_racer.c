/* The attacker of ClientFileAttackTest's exchange races and of bench_client_races: a program
 * of the Unix side under Wine, built natively beside the Windows tests.
 *
 *   qor_exchange_racer race A B STOP REPORT [TARGET]
 *     exchanges the names A and B with renameat2(RENAME_EXCHANGE) over and over, in a tight
 *     loop and in pulses of 5 to 50 microseconds (A exchanged that long, then back for the
 *     rest of a period), each pace in turn for 20 ms, until the file STOP exists (or 300 s
 *     passed), and leaves A and B as it found them. With TARGET, B is a
 *     link to TARGET, made again whenever a rename of the calls replaced the link while it
 *     stood at A (neither name is a link then). Writes "N" to REPORT: the exchanges made.
 *   qor_exchange_racer watch DIR READY STOP REPORT
 *     watches DIR and every folder below it by inotify and writes one line to REPORT for each
 *     write, file made, removed or moved there ("written .../BETA/users.txt"), until STOP
 *     exists; makes READY once it watches. (Reads are not told: Wine's own queries of an
 *     opened file count as reads there.)
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

static int exchange(const char *a, const char *b) {
  return (int)syscall(SYS_renameat2, AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

static double seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int isLink(const char *path) {
  struct stat st;
  return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

/* Each pace holds A exchanged for pulse microseconds out of every period (0 and 0: a tight
 * loop of exchanges); the paces take turns, 20 ms each. */
static const double g_paces[][2] = {{0, 0},          {5e-6, 40e-6},   {20e-6, 40e-6},  {20e-6, 100e-6},
                                     {30e-6, 200e-6}, {40e-6, 300e-6}, {50e-6, 400e-6}, {50e-6, 600e-6}};

static void spinUntil(double until) {
  while (seconds() < until) {
  }
}

static int race(const char *a, const char *b, const char *stop, const char *report, const char *target) {
  const double started = seconds();
  const int paces = (int)(sizeof g_paces / sizeof g_paces[0]);
  long made = 0;
  int swapped = 0;
  for (unsigned long round = 0;; ++round) {
    const double now = seconds();
    if ((round & 63) == 0 && (access(stop, F_OK) == 0 || now - started > 300)) break;
    const double *pace = g_paces[(long)((now - started) / 0.02) % paces];
    if (exchange(a, b) == 0) {
      ++made;
      swapped = !swapped;
    }
    if (target && (round & 15) == 0 && !isLink(a) && !isLink(b)) {
      /* A rename of a call replaced the link while it stood at A: B holds the client's file. */
      unlink(b);
      if (symlink(target, b) == 0) swapped = 0;
    }
    if (pace[1] > 0) spinUntil(seconds() + (swapped ? pace[0] : pace[1] - pace[0]));
  }
  if (swapped && exchange(a, b) == 0) ++made;
  FILE *out = fopen(report, "w");
  if (!out) return 1;
  fprintf(out, "%ld\n", made);
  return fclose(out) != 0;
}

static int g_notify = -1;
static char g_paths[1024][512];

static int watchFolder(const char *path, const struct stat *st, int kind, struct FTW *at) {
  (void)st;
  (void)at;
  if (kind != FTW_D) return 0;
  const int wd = inotify_add_watch(g_notify, path, IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                                       IN_DELETE_SELF | IN_MOVE_SELF);
  if (wd >= 0 && wd < 1024) snprintf(g_paths[wd], sizeof g_paths[wd], "%s", path);
  return 0;
}

static const char *what(unsigned mask) {
  if (mask & IN_MODIFY) return "written";
  if (mask & IN_CREATE) return "made";
  if (mask & (IN_DELETE | IN_DELETE_SELF)) return "removed";
  return "moved";
}

static int watch(const char *dir, const char *ready, const char *stop, const char *report) {
  g_notify = inotify_init1(IN_NONBLOCK);
  FILE *out = fopen(report, "w");
  if (g_notify < 0 || !out || nftw(dir, watchFolder, 16, FTW_PHYS) != 0) return 1;
  char buffer[65536] __attribute__((aligned(8)));
  FILE *up = fopen(ready, "w");
  if (!up || fclose(up) != 0) return 1;
  const double started = seconds();
  while (access(stop, F_OK) != 0 && seconds() - started < 300) {
    struct pollfd p = {g_notify, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = read(g_notify, buffer, sizeof buffer);
    for (ssize_t at = 0; n > 0 && at < n;) {
      const struct inotify_event *e = (const struct inotify_event *)(buffer + at);
      at += (ssize_t)(sizeof *e + e->len);
      const char *folder = e->wd >= 0 && e->wd < 1024 ? g_paths[e->wd] : "?";
      fprintf(out, "%s %s%s%s\n", what(e->mask), folder, e->len ? "/" : "", e->len ? e->name : "");
    }
    fflush(out);
  }
  return fclose(out) != 0;
}

int main(int argc, char **argv) {
  if (argc >= 6 && strcmp(argv[1], "race") == 0) return race(argv[2], argv[3], argv[4], argv[5], argc > 6 ? argv[6] : NULL);
  if (argc == 6 && strcmp(argv[1], "watch") == 0) return watch(argv[2], argv[3], argv[4], argv[5]);
  fprintf(stderr, "usage: %s race A B STOP REPORT [TARGET] | watch DIR READY STOP REPORT\n", argv[0]);
  return 2;
}
