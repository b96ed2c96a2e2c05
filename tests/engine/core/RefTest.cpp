/*
 * Checks the handle type Ref against objects and components that are destroyed while handles to
 * them exist. A handle stays valid until the end of the frame in which its object was marked, then
 * reports it as destroyed and yields null. Slot reuse, conversion to a base type and dereferencing
 * an empty handle are covered as well, which together show that a handle compares an index with a
 * generation and does not trust a stored address.
 */
#include "engine/core/Ref.h"

#include <type_traits>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Scene;

// Two unrelated component types, so that a conversion between siblings can be shown not to
// compile.
class Marker : public Component {};
class OtherMarker : public Component {};

TEST(RefTest, ReportsDestroyedOnlyAfterTheEndOfTheFrame) {
    Scene scene;
    GameObject& object = scene.CreateObject("Target");
    Marker* marker = object.AddComponent<Marker>();
    Ref<GameObject> objectRef = &object;
    Ref<Marker> markerRef = marker;

    scene.Destroy(object);
    // Marked, but still there for the rest of the frame.
    EXPECT_EQ(objectRef.Get(), &object);
    EXPECT_EQ(markerRef.Get(), marker);
    EXPECT_FALSE(objectRef.IsDestroyed());

    scene.RunFrame(0.02f);
    EXPECT_TRUE(objectRef.IsDestroyed());
    EXPECT_TRUE(markerRef.IsDestroyed());
    EXPECT_EQ(objectRef.Get(), nullptr);
    EXPECT_FALSE(static_cast<bool>(markerRef));
    // Gone is not the same as never set.
    EXPECT_FALSE(objectRef.IsNull());

    Ref<GameObject> unset;
    EXPECT_TRUE(unset.IsNull());
    // A handle that was never set answers yes to both questions; only IsNull tells it apart from
    // one whose object has gone.
    EXPECT_TRUE(unset.IsDestroyed());
    EXPECT_EQ(Ref<GameObject>(nullptr), unset);
}

TEST(RefTest, AReusedSlotDoesNotReviveAnOldHandle) {
    Scene scene;
    GameObject& first = scene.CreateObject("First");
    Ref<GameObject> old = &first;
    scene.Destroy(first);
    scene.RunFrame(0.02f);

    GameObject& second = scene.CreateObject("Second");
    Ref<GameObject> fresh = &second;
    // The new object took the freed slot, with a new generation.
    ASSERT_EQ(fresh.Id().index, old.Id().index);
    EXPECT_NE(fresh.Id().generation, old.Id().generation);
    EXPECT_TRUE(old.IsDestroyed());
    EXPECT_EQ(fresh.Get(), &second);
    EXPECT_FALSE(old == fresh);
}

TEST(RefTest, ADerivedHandleConvertsToABaseHandle) {
    // These are decided at compile time: only the step from derived to base is implicit.
    static_assert(std::is_convertible_v<Ref<Marker>, Ref<Component>>);
    static_assert(!std::is_convertible_v<Ref<Component>, Ref<Marker>>);
    static_assert(!std::is_convertible_v<Ref<Marker>, Ref<OtherMarker>>);

    Scene scene;
    GameObject& object = scene.CreateObject("Holder");
    Marker* marker = object.AddComponent<Marker>();
    Ref<Marker> derived = marker;
    Ref<Component> base = derived;
    EXPECT_EQ(base.Get(), static_cast<Component*>(marker));
    EXPECT_EQ(base.Id(), derived.Id());

    // Only the component is destroyed, so its handle empties while the handle to the object that
    // held it stays valid.
    scene.Destroy(*marker);
    scene.RunFrame(0.02f);
    EXPECT_TRUE(base.IsDestroyed());
    EXPECT_FALSE(Ref<GameObject>(&object).IsDestroyed());
}

// An empty handle that is dereferenced stops a debug build with a message naming the handle's
// type and the object that went, instead of reading through a null pointer.
TEST(RefDeathTest, DereferencingAnEmptyHandleNamesWhatWasThere) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is on in debug builds";
#else
    Scene scene;
    GameObject& doomed = scene.CreateObject("Doomed");
    GameObject& holder = scene.CreateObject("Holder");
    Ref<GameObject> objectRef = &doomed;
    Ref<Marker> markerRef = holder.AddComponent<Marker>();
    scene.Destroy(doomed);
    // The holder itself survives, which lets the message name the object the component belonged
    // to.
    scene.Destroy(*markerRef);
    scene.RunFrame(0.02f);
    Ref<GameObject> unset;

    // EXPECT_DEATH runs its statement in a child process, so the test goes on after each expected
    // stop.
    EXPECT_DEATH((void)objectRef->name(),
                 "Ref<engine::GameObject> dereferenced after its object was destroyed: 'Doomed'");
    EXPECT_DEATH((void)(*markerRef).enabled(), "Marker> dereferenced after its object was destroyed: "
                                               "a component of 'Holder'");
    EXPECT_DEATH((void)unset->name(), "Ref<engine::GameObject> dereferenced but never set");
#endif
}

} // namespace
