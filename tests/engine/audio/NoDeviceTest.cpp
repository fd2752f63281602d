// A machine without a sound device: its own process, since OpenAL picks its back ends once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace {

TEST(NoSoundDevice, RunsSilentlyWithOneLineInTheLog) {
  setenv("ALSOFT_DRIVERS", "no-such-back-end", 1);
  engine::Log::ClearRecent();
  auto device = engine::AudioDevice::OpenDefault();
  ASSERT_TRUE(device);
  EXPECT_EQ(device->kind(), engine::AudioDevice::Kind::Null);
  const std::string log = engine::Log::RecentText();
  EXPECT_NE(log.find("runs silently"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n') + (log.empty() || log.back() == '\n' ? 0 : 1), 1) << log;
}

}  // namespace
