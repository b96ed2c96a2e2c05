#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/nav/NavigationSystemImpl.h"

// The agents' steps in a frame: their settings read, their neighbours found, and each one
// steered, kept apart from the others, moved over the mesh and written to its transform.

namespace engine {

glm::vec3 NavigationSystem::Impl::PlacementReach(const NavMeshAgent& agent) {
    float across = 2.0f * agent.radius + 0.5f;
    return glm::vec3(across, agent.height, across);
}

// Puts the agent on the mesh point nearest `where`; false (and off the mesh) when none is near.
bool NavigationSystem::Impl::Snap(AgentSlot& s, const glm::vec3& where) {
    const NavMeshAgent& agent = *s.ref.Get();
    glm::vec3 reach = PlacementReach(agent);
    dtPolyRef ref = 0;
    glm::vec3 nearest = where;
    query->findNearestPoly(F(where), F(reach), &FilterOf(s), &ref, F(nearest));
    s.velocity = glm::vec3(0.0f);
    s.blockedFrames = 0;
    if (ref == 0) {
        s.onMesh = false;
        s.poly = 0;
        s.position = where;
        ClearRoute(s);
        return false;
    }
    s.onMesh = true;
    s.poly = ref;
    s.position = nearest;
    // The route is decided again from the new place.
    ClearRoute(s);
    WritePosition(s, agent.transform());
    return true;
}

void NavigationSystem::Impl::ClearRoute(AgentSlot& s) {
    s.route = Route::None;
    s.planWanted = false;
    s.noWay = false;
    s.status = NavPathStatus::Invalid;
    s.goalOffset = glm::vec3(0.0f);
    s.settled = false;
}

void NavigationSystem::Impl::WritePosition(AgentSlot& s, Transform& t) {
    t.SetPosition(s.position);
    s.writtenLocal = t.localPosition();
}

void NavigationSystem::Impl::Settle(AgentSlot& s, const glm::vec3& goal) {
    s.settled = true;
    s.settledGoal = goal;
    s.settledAt = s.position;
}

// Reads every component's settings, notices outside moves, keeps the filters current.
void NavigationSystem::Impl::SyncAgents() {
    float largestRadius = 0.0f;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        AgentSlot& s = slots[i];
        s.agent = s.ref.Get();
        if (s.agent == nullptr) {
            continue;
        }
        NavMeshAgent& a = *s.agent;
        Transform& t = a.transform();
        std::uint32_t mask = static_cast<std::uint32_t>(a.areaMask) & navareas::kAllAreas;
        bool maskChanged = mask != s.mask;
        if (maskChanged) {
            s.mask = mask;
            s.filter = FilterIndex(mask);
        }
        if (t.localPosition() != s.writtenLocal) {
            // Moved from outside (a tween, a direct set, a moved parent): the agent is where it was put.
            Snap(s, t.position());
        } else if (maskChanged && s.onMesh && !PolyPasses(s)) {
            // The ground under it is no longer one of its areas.
            Snap(s, s.position);
        }
        s.maxSpeed = a.isStopped ? 0.0f : std::max(0.0f, a.speed);
        s.acceleration = std::max(0.0f, a.acceleration);
        s.radius = std::max(0.01f, a.radius);
        s.height = std::max(0.01f, a.height);
        largestRadius = std::max(largestRadius, s.radius);
    }
    grid.Clear(std::max(0.1f, 2.0f * largestRadius * kSeparationRange));
}

// Fills the neighbour grid with the agents on the mesh and notes which of them move.
void NavigationSystem::Impl::FillGrid() {
    mobile.resize(slots.size());
    near.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        AgentSlot& s = slots[i];
        bool present = s.agent != nullptr && s.onMesh;
        mobile[i] = present && s.maxSpeed > 0.0f && !s.settled ? 1 : 0;
        if (present) {
            grid.Insert(static_cast<std::uint32_t>(i), XZ(s.position));
            NoteNear(i, s);
        }
    }
    grid.Build();
}

void NavigationSystem::Impl::NoteNear(std::size_t index, const AgentSlot& s) {
    NearAgent& n = near[index];
    n.y = s.position.y;
    n.height = s.height;
    n.radius = s.radius;
    n.still = s.settled || glm::dot(s.velocity, s.velocity) < kQueueStill * kQueueStill ? 1 : 0;
}

// Steers, pushes apart, moves over the mesh and writes the transform of every agent.
void NavigationSystem::Impl::MoveAgents(float dt, NavigationStats& stats) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        AgentSlot& s = slots[i];
        if (s.agent == nullptr) {
            continue;
        }
        ++stats.agents;
        if (!s.onMesh) {
            continue;
        }
        ++stats.onMesh;
        stats.direct += s.route == Route::Direct ? 1 : 0;
        stats.following += s.route == Route::Path ? 1 : 0;
        stats.pending += s.planWanted ? 1 : 0;
        MoveAgent(i, s, dt);
        // The agents after it see where it went and how fast.
        NoteNear(i, s);
    }
}

void NavigationSystem::Impl::MoveAgent(std::size_t index, AgentSlot& s, float dt) {
    Motion motion;
    motion.stopAt = std::max(0.0f, s.agent->stoppingDistance);
    CheckSettled(s);
    SteerAlongRoute(s, motion);
    SeparateFromNeighbours(index, s, motion);
    if (!UpdateVelocity(s, motion, dt) || !MoveOverMesh(s, motion, dt)) {
        return;
    }
    WriteTransform(s, dt);
}

void NavigationSystem::Impl::CheckSettled(AgentSlot& s) {
    if (s.settled && (DistanceXZ(s.agent->destination_, s.settledGoal) > kSettleSlack ||
                      DistanceXZ(s.position, s.settledAt) > kSettleSlack + s.radius)) {
        s.settled = false;
    }
}

// Toward the aim of the route, within the speed, the corner ahead and the braking distance.
void NavigationSystem::Impl::SteerAlongRoute(AgentSlot& s, Motion& motion) {
    NavMeshAgent& a = *s.agent;
    if (a.hasDestination_ && s.route != Route::None) {
        Steering steering = Steer(s, a.destination_, 3);
        motion.finalLeg = steering.finalLeg;
        glm::vec2 to = XZ(steering.aim) - XZ(s.position);
        float distance = glm::length(to);
        if (steering.toEnd != FLT_MAX) {
            motion.toStop = steering.toEnd - motion.stopAt;
        }
        if (motion.toStop <= kArriveEpsilon) {
            motion.arrived = true;
        } else if (distance > 1e-5f) {
            float desiredSpeed = std::min(s.maxSpeed, steering.cornerSpeed);
            if (a.autoBraking && motion.toStop != FLT_MAX) {
                desiredSpeed = std::min(desiredSpeed, std::sqrt(2.0f * s.acceleration * motion.toStop));
            }
            motion.direction = glm::vec3(to.x / distance, 0.0f, to.y / distance);
            motion.desired = motion.direction * desiredSpeed;
        }
    }
    if (motion.arrived) {
        s.velocity = glm::vec3(0.0f);
        Settle(s, a.destination_);
    }
    if (s.settled) {
        motion.desired = glm::vec3(0.0f);
    }
}

// Neighbours push (the separation velocity), overlaps are pushed out (the shove), and an agent
// near its destination behind a resting neighbour comes to rest there.
void NavigationSystem::Impl::SeparateFromNeighbours(std::size_t index, AgentSlot& s, Motion& motion) {
    const float weight = std::max(0.0f, s.agent->separationWeight);
    if (s.maxSpeed <= 0.0f || weight <= 0.0f) {
        return;
    }
    glm::vec3& push = motion.push;
    glm::vec3& shove = motion.shove;
    const glm::vec3& direction = motion.direction;
    const glm::vec2 here = XZ(s.position);
    const float searchRange = grid.cellSize() * 0.5f + s.radius * kSeparationRange;
    int neighbours = 0;
    bool queued = false;
    grid.ForEachNear(
        here, std::min(searchRange, grid.cellSize()),
        [&](std::uint32_t id, glm::vec2 there, float distanceSquared) {
            if (id == index) {
                return true;
            }
            const NearAgent& other = near[id];
            if (std::abs(other.y - s.position.y) > std::max(s.height, other.height)) {
                // Another level (a roof above the street): no contact.
                return true;
            }
            float together = s.radius + other.radius;
            float range = together * kSeparationRange;
            if (distanceSquared >= range * range) {
                return true;
            }
            float distance = std::sqrt(distanceSquared);
            glm::vec2 away;
            if (distance > 1e-4f) {
                away = (here - there) / distance;
            } else {
                // Two agents on one point part along a direction of their own,
                // worked out in 64 bits whatever the width of a size_t, so that
                // every build parts them alike.
                float angle =
                    static_cast<float>(static_cast<std::uint64_t>(index) * 2654435761u % 6283u) * 0.001f;
                away = glm::vec2(std::cos(angle), std::sin(angle));
            }
            float closeness = 1.0f - distance / range;
            if (!s.settled) {
                push += glm::vec3(away.x, 0.0f, away.y) * (closeness * s.maxSpeed);
            }
            // Overlap is undone by the movers: one that holds still gives way
            // only to another that holds still.
            bool holds = !mobile[index];
            if (distance < together && !(holds && mobile[id])) {
                float share = holds || mobile[id] ? 0.5f : 1.0f;
                shove += glm::vec3(away.x, 0.0f, away.y) * ((together - distance) * share);
            }
            if (distance < together * kQueueTouch &&
                -(away.x * direction.x + away.y * direction.z) > kQueueAhead && other.still != 0) {
                queued = true;
            }
            return ++neighbours < kMaxNeighbours;
        });
    if (queued && motion.toStop < kQueueReach && !s.settled) {
        // Near the destination with a resting neighbour in the way: the spot is taken,
        // so the agent comes to rest behind it rather than pushing into it.
        motion.desired = glm::vec3(0.0f);
        Settle(s, s.agent->destination_);
    }
    push *= weight;
    shove *= std::min(weight, 1.0f);
    float maxShove = s.radius * kMaxPushShare;
    float shoveLength = glm::length(shove);
    if (shoveLength > maxShove) {
        shove *= maxShove / shoveLength;
    }
}

// The velocity within the acceleration and the speed, and the frame's move from it.
bool NavigationSystem::Impl::UpdateVelocity(AgentSlot& s, Motion& motion, float dt) {
    glm::vec3 want = motion.desired + motion.push;
    float wantLength = glm::length(want);
    if (wantLength > s.maxSpeed) {
        want *= s.maxSpeed / wantLength;
    }
    glm::vec3 change = want - s.velocity;
    float changeLength = glm::length(change);
    float maxChange = s.acceleration * dt;
    if (changeLength > maxChange) {
        change *= maxChange / changeLength;
    }
    s.velocity += change;
    float velocityLength = glm::length(s.velocity);
    if (velocityLength > s.maxSpeed) {
        s.velocity = velocityLength > 0.0f ? s.velocity * (s.maxSpeed / velocityLength) : glm::vec3(0.0f);
    }
    glm::vec3 step = s.velocity * dt;
    if (motion.finalLeg && !motion.arrived && motion.toStop != FLT_MAX) {
        // No overshoot: the last step ends on the stopping point.
        float along = glm::dot(step, motion.direction);
        if (along > motion.toStop) {
            step -= motion.direction * (along - motion.toStop);
            s.velocity = step / dt;
        }
    }
    motion.move = step + motion.shove;
    return glm::dot(motion.move, motion.move) >= 1e-12f;
}

// Over the mesh: slides along walls and follows the surface height; steering into a wall
// without progress for long plans the route again.
bool NavigationSystem::Impl::MoveOverMesh(AgentSlot& s, const Motion& motion, float dt) {
    const glm::vec3& move = motion.move;
    const glm::vec3& direction = motion.direction;
    glm::vec3 target = s.position + move;
    glm::vec3 result = target;
    dtPolyRef poly = s.poly;
    if (s.route == Route::Path) {
        // The corridor moves the agent and keeps its polygons in step.
        if (!s.corridor->movePosition(F(target), query, &FilterOf(s))) {
            return false;
        }
        result = V(s.corridor->getPos());
        poly = s.corridor->getFirstPoly();
    } else {
        std::array<dtPolyRef, kMaxVisited> visited{};
        int visitedCount = 0;
        dtStatus status = query->moveAlongSurface(s.poly, F(s.position), F(target), &FilterOf(s), F(result),
                                                  visited.data(), &visitedCount, kMaxVisited);
        if (dtStatusFailed(status) || visitedCount == 0) {
            return false;
        }
        poly = visited[static_cast<std::size_t>(visitedCount - 1)];
        float height = result.y;
        if (dtStatusSucceed(query->getPolyHeight(poly, F(result), &height))) {
            result.y = height;
        }
    }
    glm::vec2 achieved = XZ(result) - XZ(s.position);
    glm::vec2 missed = XZ(target) - XZ(result);
    bool wall = glm::dot(missed, missed) > 1e-8f + 0.0025f * glm::dot(move, move);
    if (wall) {
        // The wall took part of the step: the velocity is what was achieved.
        glm::vec3 slid = glm::vec3(achieved.x, 0.0f, achieved.y) / dt;
        float slidLength = glm::length(slid);
        s.velocity = slidLength > s.maxSpeed ? slid * (s.maxSpeed / slidLength) : slid;
        float progress = glm::dot(glm::vec3(achieved.x, 0.0f, achieved.y), direction);
        bool steering = s.route == Route::Direct && glm::dot(motion.desired, motion.desired) > 1e-6f;
        if (steering && progress < 0.25f * glm::length(motion.desired) * dt) {
            if (++s.blockedFrames >= kBlockedFrames) {
                // Steering into a wall without getting on: the straight line no longer
                // holds (the destination slid behind a corner, or a push moved the agent off
                // its path): plan from here.
                s.planWanted = true;
                s.routeGoal = s.agent->destination_;
                s.blockedFrames = 0;
            }
        } else {
            s.blockedFrames = 0;
        }
    } else {
        s.blockedFrames = 0;
    }
    s.position = result;
    s.poly = poly;
    return true;
}

// The transform: the position, and the heading turned toward the velocity.
void NavigationSystem::Impl::WriteTransform(AgentSlot& s, float dt) {
    NavMeshAgent& a = *s.agent;
    Transform& t = a.transform();
    WritePosition(s, t);
    float speedNow = glm::length(XZ(s.velocity));
    if (speedNow > kTurnMinSpeed && a.angularSpeed > 0.0f) {
        float wanted = std::atan2(s.velocity.x, s.velocity.z);
        float delta = std::remainder(wanted - s.yaw, 2.0f * glm::pi<float>());
        float maxTurn = glm::radians(a.angularSpeed) * dt;
        float turn = std::clamp(delta, -maxTurn, maxTurn);
        if (turn != 0.0f) {
            s.yaw += turn;
            t.SetRotation(glm::angleAxis(s.yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
        }
    }
}

} // namespace engine
