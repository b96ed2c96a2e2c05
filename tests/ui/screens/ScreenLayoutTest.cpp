// Every screen at every screen size a player may have: portrait phones, a tablet and landscape
// desktops, in each language the game ships. The state's buttons must be on the screen and apart
// from each other, a tap at a button's centre must reach that button (what `press` does), no
// text may be wider or taller than its rectangle (broken into lines as it is drawn), every
// character must be in the font, and "Level N" must stay clear of the track's gates.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Service.h"
#include "engine/physics/Collider.h"
#include "engine/platform/FontAtlas.h"
#include "engine/render/Camera.h"
#include "engine/render/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenAnimator.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextTable.h"
#include "tests/ui/screens/ScreenHarness.h"
#include "ui/framework/UIType.h"
#include "ui/screens/HomeView.h"
#include "ui/screens/OfflineMoneyViewContext.h"

namespace game::test {
namespace {

// The languages of assets/Text/, as the device's locale names them.
constexpr const char* kLanguages[] = {"en_US.UTF-8", "ru_RU.UTF-8", "el_GR.UTF-8"};

// The first test opens a fresh game for 3 languages, 7 sizes and 8 screens, 168 in all, so an
// added size costs 24 more runs there and 5 in each of the other two tests.
constexpr glm::ivec2 kSizes[] = {{540, 960}, {1080, 1920}, {1080, 2400}, {768, 1024},
                                 {960, 540}, {1920, 1080}, {2000, 960}};

std::string Name(glm::ivec2 size) {
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

// One screen to measure and the way to reach it. open gets a harness that has just started, and
// must return with the screen at rest, because positions are read right after it.
struct ScreenCase {
    const char* name;
    const UIType* type;                // the screen in front, whose texts are checked
    std::vector<std::string> controls; // buttons that must be on screen
    std::function<void(ScreenHarness&)> open;
};

// Being tappable is not the same as being at rest: WaitFor may return while the button is still
// growing, and its rectangle would then be measured too small.
void Settle(ScreenHarness& game, const std::string& button) {
    game.WaitFor(button);
    game.Seconds(1.1); // a button that grows in has reached its size
}

// Built on the first call and reused for the whole run, so the open functions keep no state of
// their own and work only through the harness they are given.
const std::vector<ScreenCase>& Cases() {
    static const std::vector<ScreenCase> cases = {
        {"home",
         &UIType::HomeView,
         {"HomeView.startBtn", "HomeView.settingsBtn", "HomeView.upgradeBtns[0]", "HomeView.upgradeBtns[1]",
          "HomeView.upgradeBtns[2]"},
         [](ScreenHarness& game) { game.WaitListed("HomeView.startBtn"); }},
        {"settings open",
         &UIType::HomeView,
         {"HomeView.startBtn", "HomeView.settingsBtn", "HomeView.audioBtn", "HomeView.shockBtn",
          "HomeView.upgradeBtns[0]"},
         [](ScreenHarness& game) {
             // The audio button is awaited because it is listed only once the settings have
             // opened; measuring straight after the tap could miss it.
             game.Tap("HomeView.settingsBtn");
             game.WaitListed("HomeView.audioBtn");
         }},
        {"in-level",
         &UIType::GameView,
         {"GameView.pauseBtn"},
         [](ScreenHarness& game) {
             game.Tap("HomeView.startBtn");
             // 36 frames for the level screen to take its place; the stack check that follows
             // confirms that the tap really opened it.
             game.Seconds(0.6);
             EXPECT_EQ(game.stack().ScreenNames(), (std::vector<std::string>{"HomeView", "GameView"}));
         }},
        {"climb hint",
         &UIType::GameView,
         {"GameView.pauseBtn"},
         [](ScreenHarness& game) {
             game.Tap("HomeView.startBtn");
             game.Seconds(0.6);
             // As at the building's foot, where the hint shows until the first climbing step.
             engine::GameObject& view = Singleton<UIManager>::Instance()->GetSingleUI(UIType::GameView);
             engine::Transform* panel = view.transform().Find("ClimbHint/Panel");
             // The assertion leaves only this lambda. If the panel is missing, the failure is
             // recorded and the caller still runs its checks, without the hint showing.
             ASSERT_NE(panel, nullptr);
             panel->gameObject().SetActive(true);
         }},
        {"paused",
         &UIType::PauseView,
         {"PauseView.resumeBtn", "PauseView.restartBtn", "PauseView.homeBtn"},
         [](ScreenHarness& game) {
             game.Tap("HomeView.startBtn");
             game.Seconds(0.6);
             game.Tap("GameView.pauseBtn");
             Settle(game, "PauseView.homeBtn");
         }},
        {"win",
         &UIType::WinView,
         {"WinView.nextLevelBtn"},
         [](ScreenHarness& game) {
             game.Tap("HomeView.startBtn");
             // Invokes the handler instead of playing the level to its end. The result is not
             // checked here: if nothing opens, WaitFor inside Settle reports it after 6 seconds.
             game.host.controls().Invoke("GameView.ClickWinViewBtn");
             Settle(game, "WinView.nextLevelBtn");
         }},
        {"lose",
         &UIType::LoseView,
         {"LoseView.tryAgainBtn"},
         [](ScreenHarness& game) {
             game.Tap("HomeView.startBtn");
             game.host.controls().Invoke("GameView.ClickLoseViewBtn");
             Settle(game, "LoseView.tryAgainBtn");
         }},
        {"offline dialog",
         &UIType::OfflineMoneyView,
         {"OfflineMoneyView.getBtn", "OfflineMoneyView.closeBtn"},
         [](ScreenHarness& game) {
             // Pushing the context directly opens the dialog with a known amount, with no need to
             // simulate time away from the game.
             game.stack().Push(std::make_shared<OfflineMoneyViewContext>(12345));
             Settle(game, "OfflineMoneyView.closeBtn");
         }},
    };
    return cases;
}

// Rectangles are x, y, width, height. The comparisons are strict, so neighbours that share an edge
// do not overlap: one spanning 0 to 100 and one starting at 100 are apart.
bool Overlap(const glm::vec4& a, const glm::vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

bool Inside(const glm::vec4& rect, glm::ivec2 screen) {
    constexpr float kSlack = 0.5f;
    return rect.x >= -kSlack && rect.y >= -kSlack && rect.x + rect.z <= screen.x + kSlack &&
           rect.y + rect.w <= screen.y + kSlack;
}

// Drops the fractions, so 12.9 prints as 12. Besides its use in messages, the reach check compares
// two of these strings, which makes that comparison one of whole pixels.
std::string Show(const glm::vec4& r) {
    return "[" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " +
           std::to_string(int(r.z)) + ", " + std::to_string(int(r.w)) + "]";
}

// Holds one font atlas for the whole suite, as loading it for every measured screen would be
// wasted work. CheckTexts relies on it being loaded.
class ScreenLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // release() takes the atlas out of its smart pointer, so from here on the suite owns it
        // and TearDownTestSuite has to delete it.
        font = engine::FontAtlas::Load(engine::FontAtlas::ChosenFontPath(), error).release();
        ASSERT_NE(font, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }

    // Every drawn text of the screen fits its rectangle, which is on the screen.
    static void CheckTexts(const UIType& type, glm::ivec2 screen) {
        // Call this while the screen is open and at rest: the rectangles and the active state are
        // read from the live objects.
        engine::GameObject& root = Singleton<UIManager>::Instance()->GetSingleUI(type);
        std::vector<engine::Text*> texts;
        // A std::function, because the lambda has to call itself. An inactive object ends the walk
        // for its whole branch, while a disabled Text is merely left out and its children are
        // still visited.
        std::function<void(engine::GameObject&)> collect = [&](engine::GameObject& object) {
            if (!object.activeInHierarchy()) {
                return;
            }
            if (engine::Text* text = object.GetComponent<engine::Text>();
                text && text->isActiveAndEnabled()) {
                texts.push_back(text);
            }
            for (engine::Transform* child : object.transform().children()) {
                collect(child->gameObject());
            }
        };
        collect(root);
        // A screen with no text found would otherwise pass without a single check.
        ASSERT_FALSE(texts.empty());
        for (engine::Text* text : texts) {
            if (text->text.empty()) {
                continue;
            }
            glm::vec4 rect = text->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
            // The rectangle's width is given as the line limit, so a long translation can show up
            // as extra lines, and therefore as too much height, instead of too much width.
            glm::vec2 block = font->Measure(text->text, text->ScreenFontSize(), rect.z);
            std::string where = text->gameObject().Path() + " \"" + text->text + "\" in " + Show(rect);
            EXPECT_TRUE(Inside(rect, screen)) << where << " is off the screen";
            // A text with a key must equal the table's current entry, which catches a label left
            // in another language. Texts without a key, such as numbers put together in code, have
            // no entry to compare with.
            if (!text->key.empty()) {
                EXPECT_EQ(text->text, engine::Service<engine::TextTable>::Get().Get(text->key))
                    << where << " is not in the device's language";
            }
            // Goes by code point, not by byte, since Cyrillic and Greek letters take two bytes
            // each in UTF-8 and a single byte could not be looked up in the font.
            for (char32_t c : engine::DecodeUtf8(text->text)) {
                EXPECT_TRUE(font->HasGlyph(c))
                    << where << " has U+" << std::hex << int(c) << ", not in the font";
            }
            // The extra pixel here and below absorbs rounding between the measured block and the
            // rectangle.
            EXPECT_LE(block.x, rect.z + 1.0f) << where << " is " << block.x << " px wide";
            EXPECT_LE(block.y, rect.w + 1.0f) << where << " is " << block.y << " px tall";
        }
    }

    static inline engine::FontAtlas* font = nullptr;
};

TEST_F(ScreenLayoutTest, EveryScreenFitsEverySizeWithItsControlsApartAndReachable) {
    for (const char* language : kLanguages) {
        // Must come before the harness is made, so that the game starts in this language, and must
        // outlive it; the scope puts the environment back when the loop moves on.
        LanguageScope device(language);
        for (glm::ivec2 size : kSizes) {
            for (const ScreenCase& c : Cases()) {
                SCOPED_TRACE(std::string(language) + " " + Name(size) + " " + c.name);
                // A six-digit balance, the widest the coin labels are made for.
                ScreenHarness game(
                    [](engine::MemoryPrefs& prefs) { prefs.SetInt("PREF_ALL_MONEY_COUNT", 999999); }, size);
                c.open(game);
                // A copy of the buttons as they stand after opening. The checks below go through
                // this full list, so a button that the case does not name is still tested for
                // position and overlap.
                std::vector<engine::Controls::Button> buttons = game.host.controls().ButtonsOnScreen();
                for (const std::string& wanted : c.controls) {
                    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                                            [&](const auto& b) { return b.name == wanted; }))
                        << wanted << " is not on screen";
                }
                const engine::EventSystem* events =
                    game.scene().Find("EventSystem")->GetComponent<engine::EventSystem>();
                for (std::size_t i = 0; i < buttons.size(); ++i) {
                    const engine::Controls::Button& b = buttons[i];
                    EXPECT_TRUE(Inside(b.rect, size))
                        << b.name << " " << Show(b.rect) << " is off the screen";
                    // Starting at i + 1 compares each pair once and never a button with itself.
                    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                        EXPECT_FALSE(Overlap(b.rect, buttons[j].rect))
                            << b.name << " " << Show(b.rect) << " covers " << buttons[j].name << " "
                            << Show(buttons[j].rect);
                    }
                    // A press lands on the button itself, not on something drawn over it.
                    glm::vec2 centre{b.rect.x + b.rect.z * 0.5f, b.rect.y + b.rect.w * 0.5f};
                    engine::Button* hit = events->ButtonAt(centre);
                    // A disabled button is still checked for position and overlap, but it need not
                    // answer a press.
                    if (b.interactable) {
                        // Stops the whole test when nothing is hit, because hit is dereferenced on
                        // the next line.
                        ASSERT_NE(hit, nullptr) << b.name;
                        // The button that was hit is recognised by its rectangle. That is enough
                        // because buttons are required not to overlap, so two of them should not
                        // share one.
                        EXPECT_EQ(Show(hit->gameObject().GetComponent<engine::RectTransform>()->ScreenRect()),
                                  Show(b.rect))
                            << "a press on " << b.name << " reaches another button";
                    }
                }
                // Measures only the texts of the screen in front, while the button checks above
                // take in whatever Controls lists.
                CheckTexts(*c.type, size);
            }
        }
    }
}

TEST_F(ScreenLayoutTest, TheLevelLabelStaysClearOfTheGatesOfEveryLevel) {
    for (glm::ivec2 size : kSizes) {
        // Gates are placed per level, so a label that is clear in one level may still cover a gate
        // in another.
        for (int level = 1; level <= 5; ++level) {
            SCOPED_TRACE(Name(size) + " level " + std::to_string(level));
            ScreenHarness game(
                [level](engine::MemoryPrefs& prefs) { prefs.SetInt("PREF_GAME_LEVEL", level); }, size);
            game.Seconds(0.1); // the map's gate placer has dealt its gates
            HomeView& home = game.View<HomeView>(UIType::HomeView);
            // Confirms that the stored level reached the screen before its gates are measured; a
            // label of another level would make the result meaningless.
            ASSERT_EQ(home.gameLevelText->text, "Level " + std::to_string(level));
            glm::vec4 label =
                home.gameLevelText->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
            const engine::Camera* camera = engine::Camera::main(game.scene());
            ASSERT_NE(camera, nullptr);
            std::vector<engine::Collider*> zones;
            // Walks the scene from its roots. Inactive branches are walked too, and the collider's
            // own state decides whether a gate counts.
            std::function<void(engine::Transform&)> collect = [&](engine::Transform& t) {
                engine::Collider* collider = t.gameObject().GetComponent<engine::Collider>();
                if (collider && collider->isActiveAndEnabled() && t.gameObject().CompareTag("Zone")) {
                    zones.push_back(collider);
                }
                for (engine::Transform* child : t.children()) {
                    collect(*child);
                }
            };
            for (engine::Transform* root : game.scene().roots()) {
                collect(*root);
            }
            int gates = 0;
            for (engine::Collider* collider : zones) {
                engine::Bounds box = collider->bounds();
                glm::vec3 boxMin = box.center - box.extents;
                glm::vec3 boxMax = box.center + box.extents;
                // The bounds start inverted, so the first projected corner replaces both.
                glm::vec2 low{1e9f}, high{-1e9f};
                // The three bits of k pick a side on x, y and z: k = 5, binary 101, gives the
                // maximum x, the minimum y and the maximum z. All eight corners are projected,
                // since with perspective the outermost point on screen depends on the view.
                for (int k = 0; k < 8; ++k) {
                    glm::vec3 corner{k & 1 ? boxMax.x : boxMin.x, k & 2 ? boxMax.y : boxMin.y,
                                     k & 4 ? boxMax.z : boxMin.z};
                    glm::vec3 p = camera->WorldToScreenPoint(corner);
                    low = glm::min(low, glm::vec2(p));
                    high = glm::max(high, glm::vec2(p));
                }
                glm::vec4 gate{low.x, low.y, high.x - low.x, high.y - low.y};
                if (!Overlap(gate, {0.0f, 0.0f, float(size.x), float(size.y)})) {
                    continue; // further down the track, out of view
                }
                ++gates;
                EXPECT_FALSE(Overlap(label, gate))
                    << "\"Level\" " << Show(label) << " covers a gate " << Show(gate);
            }
            // If the gates were never placed or lay out of view, the loop would have compared
            // nothing; this turns that into a failure.
            EXPECT_GT(gates, 0) << "no gate in view on the home screen";
        }
    }
}

// The screen rectangle of a world box as the main camera shows it.
glm::vec4 OnScreen(const engine::Camera& camera, const engine::Bounds& box) {
    // Projects the eight corners and returns the rectangle around them. Corners that span x 200 to
    // 340 and y 300 to 420 give {200, 300, 140, 120}. The rectangle encloses the box's outline, so
    // an element clear of it is clear of the box as well.
    glm::vec3 boxMin = box.center - box.extents;
    glm::vec3 boxMax = box.center + box.extents;
    glm::vec2 low{1e9f}, high{-1e9f};
    for (int k = 0; k < 8; ++k) {
        glm::vec3 corner{k & 1 ? boxMax.x : boxMin.x, k & 2 ? boxMax.y : boxMin.y,
                         k & 4 ? boxMax.z : boxMin.z};
        glm::vec3 p = camera.WorldToScreenPoint(corner);
        low = glm::min(low, glm::vec2(p));
        high = glm::max(high, glm::vec2(p));
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// The rectangles of everything a screen draws: its images and its texts with something to say.
// The tutorial hand is left out: it traces its figure over the play area on purpose.
void DrawnRects(engine::GameObject& object, std::vector<std::pair<std::string, glm::vec4>>& out) {
    // Returning here leaves out the children too, so the hand's whole branch is skipped.
    if (!object.activeInHierarchy() || object.name() == "TutorialHand") {
        return;
    }
    const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>();
    const engine::Image* image = object.GetComponent<engine::Image>();
    const engine::Text* text = object.GetComponent<engine::Text>();
    // An image with zero alpha and an empty text put nothing on the screen, so they may lie over
    // the play area.
    bool drawn = (image && image->isActiveAndEnabled() && image->color.a > 0.0f) ||
                 (text && text->isActiveAndEnabled() && !text->text.empty());
    // A screen's root with a backdrop covers the whole screen by design (a dialog).
    if (rect && drawn && object.GetComponent<engine::ScreenAnimator>() == nullptr) {
        out.emplace_back(object.Path(), rect->ScreenRect());
    }
    // The backdrop exception applies to the object alone; what lies inside a dialog is still
    // collected.
    for (engine::Transform* child : object.transform().children()) {
        DrawnRects(child->gameObject(), out);
    }
}

// At the start line the lead character and the first row of gates are in the clear, on the home
// screen and in the level, at every size: in landscape the upgrade strip once covered the lead
// character.
TEST_F(ScreenLayoutTest, TheLeadCharacterAndTheFirstGatesStayClearOfTheInterface) {
    for (glm::ivec2 size : kSizes) {
        for (int level = 1; level <= 5; ++level) {
            ScreenHarness game(
                [level](engine::MemoryPrefs& prefs) { prefs.SetInt("PREF_GAME_LEVEL", level); }, size);
            game.Seconds(0.1); // the map's gate placer has dealt its gates
            const engine::Camera* camera = engine::Camera::main(game.scene());
            ASSERT_NE(camera, nullptr);
            // Filled once, before the level is started, so both screens are compared with the same
            // positions at the start line.
            std::vector<std::pair<std::string, glm::vec4>> world;
            std::vector<engine::Collider*> zones;
            std::function<void(engine::Transform&)> collect = [&](engine::Transform& t) {
                engine::GameObject& object = t.gameObject();
                engine::Collider* collider = object.GetComponent<engine::Collider>();
                if (collider && collider->isActiveAndEnabled()) {
                    if (object.name() == "Player") {
                        world.emplace_back("the lead character", OnScreen(*camera, collider->bounds()));
                    } else if (object.CompareTag("Zone")) {
                        zones.push_back(collider);
                    }
                }
                for (engine::Transform* child : t.children()) {
                    collect(*child);
                }
            };
            for (engine::Transform* root : game.scene().roots()) {
                collect(*root);
            }
            // Has to come before the gates are added to the same list, while the lead character is
            // the only entry expected in it.
            ASSERT_EQ(world.size(), 1u) << "no lead character";
            ASSERT_FALSE(zones.empty());
            // The first row: the gates nearest the start.
            float first = 1e9f;
            // The track runs along z, and the smallest centre marks the row nearest the start.
            for (engine::Collider* zone : zones) {
                first = std::min(first, zone->bounds().center.z);
            }
            for (engine::Collider* zone : zones) {
                // Gates within one unit of the nearest belong to the same row: with the nearest at
                // 12, one at 12.4 is included and one at 13 is not.
                if (zone->bounds().center.z < first + 1.0f) {
                    world.emplace_back("a gate of the first row", OnScreen(*camera, zone->bounds()));
                }
            }
            // The order is fixed: home is measured first, and then the same game is taken into the
            // level by tapping start.
            for (const char* screen : {"home", "in-level"}) {
                SCOPED_TRACE(Name(size) + " level " + std::to_string(level) + " " + screen);
                if (std::string(screen) == "in-level") {
                    game.Tap("HomeView.startBtn");
                    game.Seconds(0.6);
                }
                std::vector<std::pair<std::string, glm::vec4>> drawn;
                const UIType& type = std::string(screen) == "home" ? UIType::HomeView : UIType::GameView;
                DrawnRects(Singleton<UIManager>::Instance()->GetSingleUI(type), drawn);
                // An empty list would let the overlap loop pass without comparing anything.
                ASSERT_FALSE(drawn.empty());
                for (const auto& [what, rect] : world) {
                    for (const auto& [path, element] : drawn) {
                        EXPECT_FALSE(Overlap(rect, element))
                            << path << " " << Show(element) << " covers " << what << " " << Show(rect);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace game::test
