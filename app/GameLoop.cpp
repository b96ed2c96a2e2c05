#include "app/HeadlessRunner.h"

#include <cmath>

#include "app/AutoPlayer.h"
#include "app/FrameHooks.h"
#include "app/GameHost.h"
#include "engine/input/Controls.h"

namespace app {
namespace {
// The first finger and the second finger of a pinch.
constexpr int kFirstFinger = 0;
constexpr int kSecondFinger = 1;
// Events kept for `until` between two of them; older ones give way first.
constexpr std::size_t kSeenLimit = 4096;
} // namespace

std::atomic<bool>& HeadlessRunner::StopFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

HeadlessRunner::HeadlessRunner(GameHost& host, Settings settings)
    : host_(host), settings_(settings), frameTime_(1.0f / static_cast<float>(settings.fps)) {
    if (settings_.secondsLimit) {
        frameLimit_ = static_cast<std::uint64_t>(FramesFor(*settings_.secondsLimit));
    }
    listener_ = host_.trace().AddListener([this](const engine::Trace::Record& record) {
        const std::string& kind = record["kind"].get_ref<const std::string&>();
        if (kind == "log" || kind == "screen" || kind == "scene") {
            if (seen_.size() >= kSeenLimit) {
                seen_.erase(seen_.begin());
            }
            seen_.push_back(record);
        }
    });
}

HeadlessRunner::~HeadlessRunner() {
    host_.trace().RemoveListener(listener_);
}

std::int64_t HeadlessRunner::FramesFor(double seconds) const {
    return static_cast<std::int64_t>(std::llround(seconds * settings_.fps));
}

bool HeadlessRunner::LimitReached() const {
    if (settings_.window && settings_.window->realTime()) {
        return settings_.secondsLimit && seconds_ >= *settings_.secondsLimit;
    }
    return frameLimit_ && frames_ >= *frameLimit_;
}

void HeadlessRunner::Frame() {
    if (StopFlag().load() || LimitReached()) {
        throw Stop{};
    }
    float frameTime = frameTime_;
    if (settings_.window && !settings_.window->BeforeFrame(frameTime)) {
        throw Stop{};
    }
    if (settings_.autoplay) {
        settings_.autoplay->BeforeFrame();
    }
    host_.RunFrame(frameTime);
    ++frames_;
    seconds_ += frameTime;
    if (settings_.window) {
        settings_.window->AfterFrame();
    }
    // The built-in player's last level counts once its result has reloaded the scene and the
    // new scene has had its first frame.
    if (settings_.autoplay && settings_.levels && settings_.autoplay->finishedLevels() >= *settings_.levels) {
        throw Stop{};
    }
}

void HeadlessRunner::Frames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        Frame();
    }
}

bool HeadlessRunner::Matches(const ScriptCommand& command, const engine::Trace::Record& record) const {
    const std::string& kind = record["kind"].get_ref<const std::string&>();
    switch (command.kind) {
    case ScriptCommandKind::UntilScreen:
        return kind == "screen" && record.value("op", "") == "OnEnter" &&
               record.value("screen", "") == command.text;
    case ScriptCommandKind::UntilScene:
        return kind == "scene";
    case ScriptCommandKind::UntilLog:
        return kind == "log" && record.value("text", "") == command.text;
    default:
        return false;
    }
}

HeadlessRunner::Outcome HeadlessRunner::Execute(const Script& script, const ScriptCommand& command,
                                                std::string& message) {
    engine::Input& input = host_.input();
    auto fail = [&](const std::string& what) {
        message = FormatScriptError(script.fileName, command.line, what);
        return Outcome::ScriptError;
    };
    switch (command.kind) {
    case ScriptCommandKind::Wait:
    case ScriptCommandKind::Hold:
        Frames(FramesFor(command.seconds));
        break;
    case ScriptCommandKind::Frames:
        Frames(command.frames);
        break;
    case ScriptCommandKind::Down:
        finger_ = {command.x, command.y};
        fingerDown_ = true;
        input.FingerDown(kFirstFinger, finger_);
        Frame();
        break;
    case ScriptCommandKind::Move:
        finger_ = {command.x, command.y};
        input.FingerMove(kFirstFinger, finger_);
        Frame();
        break;
    case ScriptCommandKind::Drag: {
        std::int64_t steps = std::max<std::int64_t>(1, FramesFor(command.seconds));
        glm::vec2 start = finger_;
        glm::vec2 offset{command.x, command.y};
        for (std::int64_t i = 1; i <= steps; ++i) {
            // Each step lands on the exact fraction of the offset, so rounding never adds up.
            finger_ = start + offset * (static_cast<float>(i) / static_cast<float>(steps));
            input.FingerMove(kFirstFinger, finger_);
            Frame();
        }
        break;
    }
    case ScriptCommandKind::Up:
        fingerDown_ = false;
        input.FingerUp(kFirstFinger);
        Frame();
        break;
    case ScriptCommandKind::Pinch: {
        // Without a first finger on the screen, one is put at the screen's centre for the pinch.
        bool ownFirst = !fingerDown_;
        glm::vec2 centre = glm::vec2(input.screenSize()) * 0.5f;
        glm::vec2 first = ownFirst ? centre : finger_;
        if (ownFirst) {
            input.FingerDown(kFirstFinger, first);
        }
        glm::vec2 second = first + glm::vec2(100.0f, 0.0f);
        input.FingerDown(kSecondFinger, second);
        Frame();
        std::int64_t steps = std::max<std::int64_t>(1, FramesFor(command.seconds));
        for (std::int64_t i = 1; i <= steps; ++i) {
            float spread = command.distance * (static_cast<float>(i) / static_cast<float>(steps));
            input.FingerMove(kSecondFinger, second + glm::vec2(spread, 0.0f));
            Frame();
        }
        input.FingerUp(kSecondFinger);
        if (ownFirst) {
            input.FingerUp(kFirstFinger);
        }
        Frame();
        break;
    }
    case ScriptCommandKind::Press: {
        const engine::Controls::Button* found = nullptr;
        std::vector<engine::Controls::Button> buttons = host_.controls().ButtonsOnScreen();
        for (const engine::Controls::Button& button : buttons) {
            if (button.name == command.text) {
                found = &button;
            }
        }
        if (!found) {
            return fail("no button \"" + command.text + "\" on screen");
        }
        glm::vec2 centre{found->rect.x + found->rect.z * 0.5f, found->rect.y + found->rect.w * 0.5f};
        input.FingerDown(kFirstFinger, centre);
        Frame();
        input.FingerUp(kFirstFinger);
        Frame();
        fingerDown_ = false;
        break;
    }
    case ScriptCommandKind::Invoke:
        if (!host_.controls().Invoke(command.text)) {
            return fail("no handler \"" + command.text + "\"");
        }
        Frame();
        break;
    case ScriptCommandKind::Clock:
        if (engine::ManualClock* clock = host_.manualClock()) {
            clock->Advance(command.seconds);
        }
        break;
    case ScriptCommandKind::UntilScreen:
    case ScriptCommandKind::UntilScene:
    case ScriptCommandKind::UntilLog: {
        std::int64_t limit = FramesFor(command.seconds);
        std::int64_t waited = 0;
        auto met = [&] {
            for (const engine::Trace::Record& record : seen_) {
                if (Matches(command, record)) {
                    return true;
                }
            }
            return false;
        };
        while (!met()) {
            if (waited >= limit) {
                std::string what = command.kind == ScriptCommandKind::UntilScene ? "a scene load"
                                   : command.kind == ScriptCommandKind::UntilScreen
                                       ? "screen " + command.text
                                       : "log \"" + command.text + "\"";
                message = FormatScriptError(script.fileName, command.line,
                                            "until: " + what + " did not happen within " +
                                                std::to_string(command.seconds) + " s");
                return Outcome::UntilTimeout;
            }
            Frame();
            ++waited;
        }
        seen_.clear();
        break;
    }
    case ScriptCommandKind::Quit:
        throw Stop{};
    }
    return Outcome::Finished;
}

HeadlessRunner::Outcome HeadlessRunner::Run(const Script* script, std::string& message) {
    if (!script && !frameLimit_ && !(settings_.window && settings_.window->realTime())) {
        double seconds = settings_.autoplay && settings_.levels ? 300.0 * *settings_.levels : 60.0;
        frameLimit_ = static_cast<std::uint64_t>(FramesFor(seconds));
    }
    try {
        if (script) {
            for (const ScriptCommand& command : script->commands) {
                Outcome outcome = Execute(*script, command, message);
                if (outcome != Outcome::Finished) {
                    return outcome;
                }
            }
        } else {
            for (;;) {
                Frame();
            }
        }
    } catch (const Stop&) {
    }
    return Outcome::Finished;
}

} // namespace app
