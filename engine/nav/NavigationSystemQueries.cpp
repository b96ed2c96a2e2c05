/*
 * Answers one-off questions about the mesh without touching the agents. Each call builds its own
 * filter from the area mask and snaps its start to the nearest allowed polygon, because Detour's
 * searches begin from a polygon reference, not a bare position. The path and ray queries write to
 * scratch buffers in Impl although they are const, so such calls must not overlap.
 */
#include <algorithm>
#include <cfloat>

#include "engine/nav/NavigationSystemImpl.h"

// Queries over the mesh: the nearest point, a path, a straight walk.

namespace engine {

std::optional<NavMeshHit> NavigationSystem::SamplePosition(const glm::vec3& point, float maxDistance,
                                                           std::uint32_t areaMask) const {
    dtQueryFilter filter;
    impl_->FillFilter(filter, areaMask);
    glm::vec3 reach(maxDistance);
    dtPolyRef ref = 0;
    glm::vec3 nearest = point;
    impl_->query->findNearestPoly(F(point), F(reach), &filter, &ref, F(nearest));
    float distance = glm::distance(point, nearest);
    // The search box is a cube, so its corners lie beyond maxDistance: with 2, a point 1.5 away on
    // each axis is in the box but about 2.6 away, and is refused. The reference needs its own test
    // because a search that finds nothing leaves `nearest` at `point`, at distance 0.
    if (ref == 0 || distance > maxDistance) {
        return std::nullopt;
    }
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    return NavMeshHit{nearest, distance, area};
}

NavMeshPath NavigationSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                            std::uint32_t areaMask) const {
    Impl& m = *impl_;
    NavMeshPath path;
    dtQueryFilter filter;
    m.FillFilter(filter, areaMask);
    glm::vec3 reach(kEndReachAcross, kEndReachUpDown, kEndReachAcross);
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    glm::vec3 start = from;
    glm::vec3 end = to;
    m.query->findNearestPoly(F(from), F(reach), &filter, &startRef, F(start));
    m.query->findNearestPoly(F(to), F(reach), &filter, &endRef, F(end));
    if (startRef == 0 || endRef == 0) {
        return path;
    }
    int count = 0;
    dtStatus status = m.query->findPath(startRef, endRef, F(start), F(end), &filter, m.pathPolys.data(),
                                        &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) {
        return path;
    }
    dtPolyRef last = m.pathPolys[static_cast<std::size_t>(count - 1)];
    // A route longer than the buffer keeps its first kMaxPathPolys polygons without the partial
    // flag, so the last polygon is compared with the goal's as well.
    bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || last != endRef;
    if (partial) {
        // The end moves to the point of the last reached polygon nearest to `to`, so the corners
        // finish where the polygons do.
        m.query->closestPointOnPoly(last, F(to), F(end), nullptr);
    }
    int cornerCount = 0;
    m.query->findStraightPath(F(start), F(end), m.pathPolys.data(), count, m.straight.data(), nullptr,
                              nullptr, &cornerCount, kMaxCorners, 0);
    for (int i = 0; i < cornerCount; ++i) {
        path.corners.push_back(V(&m.straight[static_cast<std::size_t>(i) * 3]));
    }
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

std::optional<NavMeshHit> NavigationSystem::Raycast(const glm::vec3& from, const glm::vec3& to,
                                                    std::uint32_t areaMask) const {
    Impl& m = *impl_;
    dtQueryFilter filter;
    m.FillFilter(filter, areaMask);
    glm::vec3 reach(kEndReachAcross, kEndReachUpDown, kEndReachAcross);
    dtPolyRef startRef = 0;
    glm::vec3 start = from;
    m.query->findNearestPoly(F(from), F(reach), &filter, &startRef, F(start));
    if (startRef == 0) {
        // With no mesh near the start, the walk counts as blocked at once, at distance 0.
        return NavMeshHit{from, 0.0f, 0};
    }
    dtRaycastHit hit{};
    hit.path = m.rayPolys.data();
    hit.maxPath = kMaxRayPolys;
    dtStatus status = m.query->raycast(startRef, F(start), F(to), &filter, 0, &hit);
    // Detour sets t to FLT_MAX when the ray reaches its end without meeting a wall, so an empty
    // result means a clear walk.
    if (dtStatusFailed(status) || hit.t == FLT_MAX) {
        return std::nullopt;
    }
    // t is a fraction of the way from the snapped start: 0.4 of a 10 unit line stops 4 units
    // along.
    glm::vec3 point = start + (to - start) * hit.t;
    unsigned char area = 0;
    if (hit.pathCount > 0) {
        dtPolyRef last = m.rayPolys[static_cast<std::size_t>(std::min(hit.pathCount, kMaxRayPolys) - 1)];
        // The ray is traced in the ground plane, so the interpolated height may be off the
        // surface; the last polygon crossed supplies the real one.
        m.query->getPolyHeight(last, F(point), &point.y);
        m.mesh->getPolyArea(last, &area);
    }
    return NavMeshHit{point, glm::distance(start, point), area};
}

} // namespace engine
