/*
 * Kills a process while it saves and checks that the store never shows a mix of two saves. The
 * child writes generation after generation and reports each finished one through a pipe; the
 * parent kills it, reads the last report, then opens the store itself.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "engine/platform/Preferences.h"

using engine::Preferences;

namespace {

constexpr int kKeys = 150;

// Neighbouring generations get different letters, so an old blob cannot pass for a new one.
std::string Blob(int generation) { return std::string(30000, static_cast<char>('a' + generation % 26)); }

// The child: every save writes one generation number to all keys, then reports it.
[[noreturn]] void WriteGenerations(const std::string& path, int reportFd) {
  Preferences prefs(path);
  // _exit skips the exit handlers and buffered output copied from the test process.
  if (!prefs.IsPersistent()) _exit(2);
  // Later rounds continue from the stored number.
  for (int generation = prefs.GetInt("key0") + 1;; ++generation) {
    for (int k = 0; k < kKeys; ++k) prefs.SetInt("key" + std::to_string(k), generation);
    prefs.SetString("blob", Blob(generation));
    if (!prefs.Save()) _exit(3);
    if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
  }
}

}  // namespace

TEST(PreferencesCrash, KillDuringSavesLeavesEveryKeyAtOneGeneration) {
  TempFolder dir;
  const std::string path = dir.File("prefs.db");
  // A fixed seed repeats the same delays.
  std::mt19937 rng(1234);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteGenerations(path, fds[1]);
    }
    // Otherwise the draining loop below would never see end of file and would block.
    close(fds[1]);
    int reported = 0;
    ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported)) << "child never saved";
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 60000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself, status " << status;
    // Collects reports sent before the kill; the last one counts.
    for (int next; read(fds[0], &next, sizeof next) == static_cast<ssize_t>(sizeof next);) reported = next;
    close(fds[0]);

    Preferences prefs(path);
    ASSERT_TRUE(prefs.IsPersistent());
    // With 12 reported, 13 is possible too: saved, but killed before reporting.
    const int generation = prefs.GetInt("key0");
    // Every reported save is durable; the one in flight may or may not have landed.
    EXPECT_TRUE(generation == reported || generation == reported + 1) << generation << " vs " << reported;
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(prefs.GetInt("key" + std::to_string(k)), generation) << "key" << k;
    EXPECT_EQ(prefs.GetString("blob"), Blob(generation));
  }
}
