/*
 * Casts a ray against the world and gives back either the nearest hit or all hits sorted by
 * distance. Both queries normalize the direction, shorten the ray to a finite segment, run it
 * through Bullet's ray test and then through RayTestMovers. One callback object serves both
 * passes, so what the first found carries into the second. Bullet reports hits as fractions of
 * that segment, so the same length must turn them back into distances.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

// Ray queries against the world's colliders: those in Bullet's broadphase, then the movers held
// out of it.

namespace engine {
namespace {

// Bodies and colliders share the broadphase, so the kind is checked before the cast to
// ColliderEntry. A body's own proxy is turned away here, and hits land on colliders.
bool RayMeets(const btBroadphaseProxy* proxy, std::uint32_t layerMask) {
    const ProxyTag* tag = TagOf(proxy);
    return tag && tag->kind == ProxyTag::Kind::Collider &&
           RayMeets(*static_cast<const ColliderEntry*>(tag)->collider, layerMask);
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, std::uint32_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RayMeets(proxy, layerMask); }
    std::uint32_t layerMask;
};

struct AllRays : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;
    };
    explicit AllRays(std::uint32_t mask) : layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RayMeets(proxy, layerMask); }
    // Returns a closest fraction that is never lowered, so it stays at Bullet's initial 1 and a
    // near hit does not cut off the farther ones.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        m_collisionObject = result.m_collisionObject;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        hits.push_back({result.m_collisionObject, result.m_hitFraction, normal});
        return m_closestHitFraction;
    }
    std::uint32_t layerMask;
    std::vector<Hit> hits;
};

// How far a ray is cast: to maxDistance (a hair beyond, so that a surface exactly at the end
// counts), and never past the world's bounds (the movers' included), which keeps "infinite" rays
// precise.
float CastLength(const btDbvtBroadphase& broadphase, const MoverGrid& movers, const glm::vec3& origin,
                 float maxDistance) {
    btVector3 bulletLow;
    btVector3 bulletHigh;
    broadphase.getBroadphaseAabb(bulletLow, bulletHigh);
    glm::vec3 low = ToGlm(bulletLow);
    glm::vec3 high = ToGlm(bulletHigh);
    if (!movers.empty()) {
        low = glm::min(low, movers.boundsMin());
        high = glm::max(high, movers.boundsMax());
    }
    // On each axis the larger distance from the origin to either side of the box; together they
    // reach its farthest corner. With a box from (-10, 0, -10) to (10, 5, 10) and the origin at
    // (0, 2, 0) this is (10, 3, 10), about 14.5 long, so the limit is about 15.5 and a maxDistance
    // of 1000 is cut to that.
    glm::vec3 farthest = glm::max(glm::abs(low - origin), glm::abs(high - origin));
    float limit = glm::length(farthest) + 1.0f;
    float length = std::min(maxDistance, limit);
    return length + 1e-5f * (1.0f + length);
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask) const {
    float directionLength = glm::length(direction);
    // Written as negations so that NaN is rejected too, along with a zero direction, which could
    // not be normalized. A maxDistance of 0 passes, and CastLength still makes a segment of
    // 0.00001 from it.
    if (!(directionLength > 0.0f) || !(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    direction /= directionLength;
    float length = CastLength(impl_->broadphase, impl_->moverGrid, origin, maxDistance);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction * length);
    ClosestRay ray(from, to, layerMask);
    impl_->world.rayTest(from, to, ray);
    // The callback keeps the closest fraction of the first pass, so a mover replaces that hit only
    // if it is nearer.
    impl_->RayTestMovers(from, to, layerMask, ray);
    if (!ray.hasHit()) {
        return std::nullopt;
    }
    RaycastHit hit;
    // A fraction of the cast segment, not of maxDistance: 0.25 on a length of 8 is a distance of
    // 2.
    hit.distance = ray.m_closestHitFraction * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    // The cast needs no kind check: RayMeets let only colliders through, and movers are colliders.
    hit.collider = static_cast<const ColliderEntry*>(TagOf(ray.m_collisionObject))->collider;
    return hit;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask) const {
    std::vector<RaycastHit> hits;
    float directionLength = glm::length(direction);
    if (!(directionLength > 0.0f) || !(maxDistance >= 0.0f)) {
        return hits;
    }
    direction /= directionLength;
    float length = CastLength(impl_->broadphase, impl_->moverGrid, origin, maxDistance);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction * length);
    AllRays ray(layerMask);
    impl_->world.rayTest(from, to, ray);
    impl_->RayTestMovers(from, to, layerMask, ray);
    hits.reserve(ray.hits.size());
    for (const AllRays::Hit& found : ray.hits) {
        RaycastHit hit;
        hit.distance = found.fraction * length;
        hit.point = origin + direction * hit.distance;
        hit.normal = glm::normalize(ToGlm(found.normal));
        hit.collider = static_cast<const ColliderEntry*>(TagOf(found.object))->collider;
        hits.push_back(hit);
    }
    // Hits arrive in the order the two passes met them. The sort is not stable, so hits at equal
    // distance have no fixed order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

} // namespace engine
