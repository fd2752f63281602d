/*
 * Checks how a mesh derives normals and bounds, refuses bad index lists, and sends pending changes
 * to the device in one upload when Gpu() is called.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/NullDevice.h"

namespace {

TEST(Mesh, NormalsBoundsAndBadIndices) {
  engine::Mesh m;
  m.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 1}});
  m.SetTriangles({0, 1, 2, 1, 3, 2});
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 4u);
  for (const glm::vec3& n : m.normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-6f);
  // Vertex 0 belongs only to the first triangle, whose edges give (2,0,0) x (0,4,0) = (0,0,8); the
  // second triangle is tilted.
  EXPECT_NEAR(m.normals()[0].z, 1.0f, 1e-6f) << "counter-clockwise in the xy plane faces +z";
  EXPECT_EQ(m.bounds().min(), glm::vec3(0, 0, 0));
  EXPECT_EQ(m.bounds().max(), glm::vec3(2, 4, 1));

  m.SetTriangles({0, 1, 9});  // rejected, the old triangles stay
  // Two indices do not make a whole triangle, so this list is refused too.
  m.SetTriangles({0, 1});
  EXPECT_EQ(m.triangles().size(), 6u);

  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});  // index 3 no longer exists
  EXPECT_TRUE(m.triangles().empty());
  EXPECT_TRUE(m.normals().empty()) << "channels of the old size are dropped";
}

TEST(Mesh, UploadsOncePerChange) {
  engine::NullDevice device;
  engine::Mesh m;
  m.MarkDynamic();
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m.SetColours({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}});
  m.SetTriangles({0, 1, 2});
  // Three channel edits are pending; the first call sends them together and the second finds
  // nothing new.
  m.Gpu();
  m.Gpu();
  EXPECT_EQ(m.uploadCount(), 1u);
  m.Clear();
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m.SetTriangles({0, 2, 1});
  m.Gpu();
  EXPECT_EQ(m.uploadCount(), 2u);
  EXPECT_EQ(device.stats().meshUploads, 2u);
}

}  // namespace
