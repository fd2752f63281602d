/*
 * Splits a simple outline into convex pieces. DecomposeConvex drops repeated points, makes the
 * order counter-clockwise, clips ears into triangles, then merges neighbours while the result
 * stays convex and within maxVertices. Rings hold indices into one shared point list, so common
 * edges are found by comparing integers.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>

namespace engine {
namespace {

// Positive when c lies to the left of the line from a to b, which is a convex corner in a
// counter-clockwise ring; zero when the three are collinear.
float Cross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool InTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
  // Inclusive of the edges: a vertex touching the ear's diagonal blocks it.
  return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

bool IsConvex(const std::vector<int>& ring, const std::vector<glm::vec2>& pts) {
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2& a = pts[ring[(i + n - 1) % n]];
    const glm::vec2& b = pts[ring[i]];
    const glm::vec2& c = pts[ring[(i + 1) % n]];
    // Only a right turn fails, so a merged piece may keep collinear vertices.
    if (Cross(a, b, c) < 0.0f) return false;
  }
  return true;
}

// Joins ring b into ring a across their shared edge, if they have one.
bool MergeAcrossEdge(const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& merged) {
  const size_t na = a.size(), nb = b.size();
  for (size_t i = 0; i < na; ++i) {
    // Both rings run the same way round, so a shared edge is u, v in one and v, u in the other.
    const int u = a[i], v = a[(i + 1) % na];
    for (size_t j = 0; j < nb; ++j) {
      if (b[j] != v || b[(j + 1) % nb] != u) continue;
      merged.clear();
      // a from v round to u, then b's vertices strictly between u and v.
      for (size_t k = 0; k < na; ++k) merged.push_back(a[(i + 1 + k) % na]);
      // Rings {0, 1, 2} and {0, 2, 3} share the edge 2-0 and merge into {0, 1, 2, 3}.
      for (size_t k = 2; k < nb; ++k) merged.push_back(b[(j + k) % nb]);
      return true;
    }
  }
  return false;
}

}  // namespace

// Twice the area by the shoelace formula, positive for counter-clockwise: a unit square gives 2 or
// -2.
float SignedArea2(std::span<const glm::vec2> outline) {
  float s = 0.0f;
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2& p = outline[i];
    const glm::vec2& q = outline[(i + 1) % n];
    s += p.x * q.y - q.x * p.y;
  }
  return s;
}

// Appends to out without clearing it. Too few points or zero area add nothing; if clipping gets
// stuck, the pieces found so far are still added and the result is false.
bool DecomposeConvex(std::span<const glm::vec2> outline, int maxVertices, std::vector<std::vector<glm::vec2>>& out) {
  std::vector<glm::vec2> pts;
  pts.reserve(outline.size());
  for (const glm::vec2& p : outline)
    if (pts.empty() || p != pts.back()) pts.push_back(p);
  while (pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
  if (pts.size() < 3) return false;
  const float area2 = SignedArea2(pts);
  if (area2 == 0.0f) return false;
  // The ear test and InTriangle both assume counter-clockwise order.
  if (area2 < 0.0f) std::reverse(pts.begin(), pts.end());

  // Ear clipping into triangles over vertex indices.
  std::vector<int> ring(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) ring[i] = static_cast<int>(i);
  std::vector<std::vector<int>> polys;
  bool ok = true;
  while (ring.size() > 3) {
    const size_t n = ring.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      const int ip = ring[(i + n - 1) % n], ic = ring[i], in = ring[(i + 1) % n];
      const glm::vec2 &a = pts[ip], &b = pts[ic], &c = pts[in];
      const float turn = Cross(a, b, c);
      if (turn == 0.0f) {  // collinear: drop the middle vertex, no triangle
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
        break;
      }
      if (turn < 0.0f) continue;
      bool blocked = false;
      for (size_t k = 0; k < n && !blocked; ++k) {
        const int q = ring[k];
        if (q == ip || q == ic || q == in) continue;
        const glm::vec2& p = pts[q];
        // A point at the same position as a corner but under another index would block the ear,
        // because InTriangle includes the edges.
        if (p == a || p == b || p == c) continue;
        blocked = InTriangle(p, a, b, c);
      }
      if (blocked) continue;
      polys.push_back({ip, ic, in});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      ok = false;  // not simple: no ear left
      break;
    }
  }
  // The last triangle has to pass the same turn test, or a collinear remainder would become a
  // piece with no area.
  if (ok && ring.size() == 3 && Cross(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > 0.0f) polys.push_back(ring);

  // Merge neighbours while convex and small enough.
  std::vector<int> merged;
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < polys.size() && !again; ++i)
      for (size_t j = i + 1; j < polys.size() && !again; ++j) {
        // The two shared vertices are counted in both rings: two triangles make 3 + 3 - 2 = 4.
        if (polys[i].size() + polys[j].size() - 2 > static_cast<size_t>(maxVertices)) continue;
        if (!MergeAcrossEdge(polys[i], polys[j], merged) || !IsConvex(merged, pts)) continue;
        polys[i] = merged;
        polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(j));
        // The erase shifts later indices and the grown piece may fit new neighbours, so the search
        // starts over.
        again = true;
      }
  }
  for (const auto& poly : polys) {
    std::vector<glm::vec2> piece;
    piece.reserve(poly.size());
    for (int idx : poly) piece.push_back(pts[idx]);
    out.push_back(std::move(piece));
  }
  return ok;
}

}  // namespace engine
