// Counts heap allocations: a rebuild must not allocate once the chunk's scratch lists have grown.
#include <gtest/gtest.h>

#include <cmath>

#include "VoxelTestBody.h"
#include "game/voxel/ChunkOutline.h"
#include "support/AllocationCounter.h"

TEST(VoxelAllocation, RebuildsDoNotAllocateOnceGrown) {
  ASSERT_TRUE(vc::test::AllocationHookIsLive());
  VoxelImage map;
  map.Resize(96, 96);
  for (int x = 1; x < 95; ++x)
    for (int y = 1; y < 95; ++y) {
      const float r = std::hypot(x - 47.5f, y - 47.5f);
      map.SetPixel(x, y, glm::vec4(std::clamp((44.0f - r) / 4.0f, 0.0f, 1.0f), 0.2f, 0.1f, 1.0f));
    }
  ScratchBody body;
  VoxelChunk& c = body.Build(map);
  // The collider's outline is built after every rebuild, as the chunk component does.
  ChunkOutline outline;
  std::vector<int> surface;
  auto rebuild = [&] {
    c.GenerateObject();
    c.SurfaceCells(surface);
    outline.Build(body.grid, surface);
  };
  // Grow the scratch lists: a full rebuild from a stale grid, then a hit and its rebuild.
  auto fullRebuild = [&] {
    for (int p : c.objectPoints) body.grid.squareConfiguration[p] = -1;
    body.grid.Touch();
    rebuild();
    EXPECT_FALSE(c.rebuiltIncrementally);
  };
  fullRebuild();
  c.ObjectImpact({47.0f, 80.0f}, 4.0f, 1.0f);
  rebuild();
  fullRebuild();

  vc::test::AllocationCounter allocations;
  fullRebuild();
  c.ObjectImpact({20.0f, 40.0f}, 3.0f, 1.0f);
  rebuild();
  const bool incremental = c.rebuiltIncrementally;
  c.ObjectImpact({60.0f, 30.0f}, 3.0f, 0.5f);
  rebuild();
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_GT(outline.polygonCount(), 8u);
  EXPECT_TRUE(incremental && c.rebuiltIncrementally) << "the hits should have taken the incremental rebuild";
  EXPECT_EQ(body.Alive().size(), 1u);
}
