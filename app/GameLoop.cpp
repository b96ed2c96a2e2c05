/*
 * Drives a GameHost one frame at a time, either until a limit is reached or as the commands of a
 * script dictate. Execute turns each command into input reports, frames or waits. Every frame
 * passes through Frame(float), which checks for a stop, gives the window and the built-in player
 * their turn, runs the host and advances the counters. Flow::End from any depth is handed up to
 * Run, while a Status carries the reason only when a command failed. Trace events gathered by a
 * listener during frames are what the until commands search, and the first finger's position and
 * state carry over from one command to the next.
 */
#include "app/GameLoop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/FrameHooks.h"
#include "app/GameHost.h"
#include "engine/input/Controls.h"

namespace app {
namespace {
// The first finger and the second finger of a pinch.
constexpr int kFirstFinger = 0;
constexpr int kSecondFinger = 1;
// The closest the two fingers of a pinch come, pixels: a pinch that closes by D starts D farther
// apart, so that the distance changes by exactly D and the fingers never cross.
constexpr float kPinchClosest = 100.0f;
// Events kept for `until`; older ones give way first.
constexpr std::size_t kSeenLimit = 4096;
// Game seconds of a run without a script, and per level for the built-in player with --levels.
constexpr double kDefaultRunSeconds = 60.0;
constexpr double kSecondsPerAutoplayLevel = 300.0;
} // namespace

// One flag for the whole process, shared by all loops; it is atomic so that it can be set from
// outside the loop's thread. While it is set, Frame ends the run before doing any work.
std::atomic<bool>& GameLoop::StopFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

// Expects fps above zero, since the fixed frame time is its reciprocal. A seconds limit becomes a
// frame count here: 2 s at 30 fps gives 60 frames.
GameLoop::GameLoop(GameHost& host, Settings settings)
    : host_(host), settings_(settings), frameTime_(1.0f / static_cast<float>(settings.fps)) {
    if (settings_.secondsLimit) {
        frameLimit_ = static_cast<std::uint64_t>(FramesFor(*settings_.secondsLimit));
    }
    // The callback captures this loop, so the destructor has to remove it before the members it
    // writes to are gone.
    listener_ = host_.trace().AddListener(
        [this](const engine::Trace::Record& record) {
            const std::string& kind = record["kind"].get_ref<const std::string&>();
            if (keepSeen_ && (kind == "log" || kind == "screen" || kind == "scene")) {
                // Dropping the oldest event leaves the numbering alone: eventsSeen_ counts on, so
                // the start marks set by StartCommand stay valid however many events have been
                // discarded.
                if (seen_.size() >= kSeenLimit) {
                    seen_.pop_front();
                }
                seen_.push_back({eventsSeen_++, record});
            }
        },
        {"log", "screen", "scene"});
}

GameLoop::~GameLoop() {
    host_.trace().RemoveListener(listener_);
}

// Rounds to the nearest whole frame, so a short time can come out as none: at 60 fps, 0.5 s is 30
// frames but 0.008 s is 0.48 and gives 0. Callers that need at least one step raise the result to
// 1 themselves.
std::int64_t GameLoop::FramesFor(double seconds) const {
    return static_cast<std::int64_t>(std::llround(seconds * settings_.fps));
}

// With real frame times the number of frames says nothing about game time, so the summed seconds
// decide. With fixed frame times whole frames are compared, which keeps rounding in the sum from
// adding or losing a frame. A limit of 0 is already reached before the first frame.
bool GameLoop::LimitReached() const {
    if (settings_.window && settings_.window->realTime()) {
        return settings_.secondsLimit && seconds_ >= *settings_.secondsLimit;
    }
    return frameLimit_ && frames_ >= *frameLimit_;
}

GameLoop::Flow GameLoop::Frame() {
    return Frame(frameTime_);
}

GameLoop::Flow GameLoop::Frame(float frameTime) {
    if (StopFlag().load() || LimitReached()) {
        return Flow::End;
    }
    // The window takes frameTime by reference and may replace it with the measured time, so this
    // has to come before the player, the host and the seconds counter use the value.
    if (settings_.window && !settings_.window->BeforeFrame(frameTime)) {
        return Flow::End;
    }
    if (settings_.autoplay) {
        settings_.autoplay->BeforeFrame(frameTime);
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
        return Flow::End;
    }
    return Flow::Continue;
}

// Runs nothing and continues when count is 0, as for a wait that rounds to no frames.
GameLoop::Flow GameLoop::Frames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        if (Frame() == Flow::End) {
            return Flow::End;
        }
    }
    return Flow::Continue;
}

// Moves the window of events that an until may match: it begins where the previous command began.
// If that command started at event 5 and emitted events 5 and 6, this one starts at 7 and both are
// kept, so an until right after a press still finds what the press caused. Anything older is
// dropped and cannot satisfy a later until.
void GameLoop::StartCommand() {
    previousStart_ = currentStart_;
    currentStart_ = eventsSeen_;
    while (!seen_.empty() && seen_.front().number < previousStart_) {
        seen_.pop_front();
    }
}

bool GameLoop::Matches(const ScriptCommand& command, const engine::Trace::Record& record) const {
    const std::string& kind = record["kind"].get_ref<const std::string&>();
    switch (command.kind) {
    case ScriptCommandKind::UntilScreen:
        return kind == "screen" && record.value("op", "") == "OnEnter" &&
               record.value("screen", "") == command.text;
    // Any scene record will do; the command's text is not compared.
    case ScriptCommandKind::UntilScene:
        return kind == "scene";
    case ScriptCommandKind::UntilLog:
        return kind == "log" && record.value("text", "") == command.text;
    default:
        return false;
    }
}

// Takes one frame with both fingers down, then the steps of the movement, then one frame after the
// release: at 60 fps a 0.5 s pinch runs 32 frames. A first finger that was already down stays down
// afterwards.
GameLoop::Flow GameLoop::Pinch(const ScriptCommand& command) {
    engine::Input& input = host_.input();
    // Without a first finger on the screen, one is put at the screen's centre for the pinch.
    bool ownFirst = !fingerDown_;
    glm::vec2 first = ownFirst ? glm::vec2(input.screenSize()) * 0.5f : finger_;
    if (ownFirst) {
        input.FingerDown(kFirstFinger, first);
    }
    // For a distance of -300 the fingers start 400 apart and end at 100; for +300 they start at
    // 100 and end at 400.
    float startDistance = kPinchClosest + std::max(0.0f, -command.distance);
    input.FingerDown(kSecondFinger, first + glm::vec2(startDistance, 0.0f));
    Flow flow = Frame();
    std::int64_t steps = std::max<std::int64_t>(1, FramesFor(command.seconds));
    for (std::int64_t i = 1; i <= steps && flow == Flow::Continue; ++i) {
        float spread = command.distance * (static_cast<float>(i) / static_cast<float>(steps));
        input.FingerMove(kSecondFinger, first + glm::vec2(startDistance + spread, 0.0f));
        flow = Frame();
    }
    // The fingers are lifted even when the run ended midway, so no touch is left behind; the extra
    // frame that lets the game see the release runs only if the flow continues.
    input.FingerUp(kSecondFinger);
    if (ownFirst) {
        input.FingerUp(kFirstFinger);
    }
    return flow == Flow::Continue ? Frame() : flow;
}

GameLoop::Flow GameLoop::Press(const ScriptSource& script, const ScriptCommand& command, Status& status) {
    std::optional<engine::Controls::Button> found;
    for (const engine::Controls::Button& button : host_.controls().ButtonsOnScreen()) {
        if (button.name == command.text) {
            // The search goes on after a match, so among buttons of the same name the last one
            // listed is pressed.
            found = button;
        }
    }
    if (!found) {
        status = Status::Fail(ExitCode::BadInput,
                              FormatScriptError(script.fileName(), command.line,
                                                "no button " + QuoteScriptWord(command.text) + " on screen"));
        return Flow::End;
    }
    // The rect holds x, y, width and height: {100, 200, 80, 40} is pressed at (140, 220).
    glm::vec2 centre{found->rect.x + found->rect.z * 0.5f, found->rect.y + found->rect.w * 0.5f};
    host_.input().FingerDown(kFirstFinger, centre);
    fingerDown_ = false;
    if (Frame() == Flow::End) {
        host_.input().FingerUp(kFirstFinger);
        return Flow::End;
    }
    // Down and up are reported in separate frames, so the game sees a held finger before it sees
    // the release.
    host_.input().FingerUp(kFirstFinger);
    return Frame();
}

// Checks before running any frame, so an event already in the window costs no time. The check also
// precedes the timeout test: with 2 s at 60 fps, an event in the 120th frame still counts. If the
// run itself ends during the wait, status stays as it was, so that is not reported as a timeout.
GameLoop::Flow GameLoop::Until(const ScriptSource& script, const ScriptCommand& command, Status& status) {
    std::int64_t limit = FramesFor(command.seconds);
    auto met = [&] {
        return std::any_of(seen_.begin(), seen_.end(), [&](const Seen& seen) {
            return seen.number >= previousStart_ && Matches(command, seen.record);
        });
    };
    for (std::int64_t waited = 0; !met(); ++waited) {
        if (waited >= limit) {
            std::string what = command.kind == ScriptCommandKind::UntilScene ? "a scene load"
                               : command.kind == ScriptCommandKind::UntilScreen
                                   ? "screen " + command.text
                                   : "log \"" + command.text + "\"";
            status = Status::Fail(ExitCode::UntilTimedOut,
                                  FormatScriptError(script.fileName(), command.line,
                                                    "until: " + what + " did not happen within " +
                                                        std::to_string(command.seconds) + " s"));
            return Flow::End;
        }
        if (Frame() == Flow::End) {
            return Flow::End;
        }
    }
    return Flow::Continue;
}

GameLoop::Flow GameLoop::Execute(const ScriptSource& script, const ScriptCommand& command, Status& status) {
    engine::Input& input = host_.input();
    switch (command.kind) {
    case ScriptCommandKind::Wait:
    case ScriptCommandKind::Hold:
        return Frames(FramesFor(command.seconds));
    case ScriptCommandKind::Frames:
        return Frames(command.frames);
    case ScriptCommandKind::Frame:
        return Frame(command.frameTime);
    case ScriptCommandKind::Touch:
        // A finger report of a recorded run; the `frame` after it runs the frame.
        if (command.touch == "cancel") {
            input.CancelAll();
            fingerDown_ = false;
        } else if (command.touch == "down") {
            input.FingerDown(command.finger, {command.x, command.y});
        } else if (command.touch == "move") {
            input.FingerMove(command.finger, {command.x, command.y});
        } else {
            input.FingerUp(command.finger);
        }
        // Recorded reports of the first finger update the same state as the down, move and up
        // commands, so a later drag or pinch starts from the right place. On "up" the last
        // position is kept, because only the finger's state changes.
        if (command.finger == kFirstFinger && command.touch != "cancel") {
            fingerDown_ = command.touch != "up";
            finger_ = command.touch == "up" ? finger_ : glm::vec2(command.x, command.y);
        }
        return Flow::Continue;
    case ScriptCommandKind::Key: {
        // Through the keyboard of the frame, as the platform reports a key (a recorded run's key
        // reports run no frame).
        if (command.key == "release") {
            host_.keyboard().ReleaseAll();
            return Flow::Continue;
        }
        engine::Key key = *engine::Keyboard::KeyFromName(command.text);
        // A "tap" passes both tests, so the key goes down and up before its single frame; "down"
        // and "up" each pass one and run no frame.
        if (command.key != "up") {
            host_.keyboard().SetKey(key, true);
        }
        if (command.key != "down") {
            host_.keyboard().SetKey(key, false);
        }
        return command.key == "tap" ? Frame() : Flow::Continue;
    }
    case ScriptCommandKind::Down:
        finger_ = {command.x, command.y};
        fingerDown_ = true;
        input.FingerDown(kFirstFinger, finger_);
        return Frame();
    case ScriptCommandKind::Move:
        finger_ = {command.x, command.y};
        input.FingerMove(kFirstFinger, finger_);
        return Frame();
    case ScriptCommandKind::Drag: {
        // At least one step, so a drag of 0 s still moves the finger by the whole offset in a
        // single frame. The offset is relative to the finger's last position, and the finger stays
        // down at the end.
        std::int64_t steps = std::max<std::int64_t>(1, FramesFor(command.seconds));
        glm::vec2 start = finger_;
        glm::vec2 offset{command.x, command.y};
        for (std::int64_t i = 1; i <= steps; ++i) {
            // Each step lands on the exact fraction of the offset, so rounding never adds up.
            finger_ = start + offset * (static_cast<float>(i) / static_cast<float>(steps));
            input.FingerMove(kFirstFinger, finger_);
            if (Frame() == Flow::End) {
                return Flow::End;
            }
        }
        return Flow::Continue;
    }
    case ScriptCommandKind::Up:
        fingerDown_ = false;
        input.FingerUp(kFirstFinger);
        return Frame();
    case ScriptCommandKind::Pinch:
        return Pinch(command);
    case ScriptCommandKind::Press:
        return Press(script, command, status);
    case ScriptCommandKind::Invoke:
        if (!host_.controls().Invoke(command.text)) {
            status = Status::Fail(ExitCode::BadInput,
                                  FormatScriptError(script.fileName(), command.line,
                                                    "no handler " + QuoteScriptWord(command.text)));
            return Flow::End;
        }
        return Frame();
    case ScriptCommandKind::Call:
        // A handler a recorded run called; the `frame` after it runs the frame.
        if (!host_.controls().Invoke(command.text)) {
            status = Status::Fail(ExitCode::BadInput,
                                  FormatScriptError(script.fileName(), command.line,
                                                    "no handler " + QuoteScriptWord(command.text)));
            return Flow::End;
        }
        return Flow::Continue;
    case ScriptCommandKind::Screen:
        input.SetScreenSize({command.width, command.height});
        return Flow::Continue;
    case ScriptCommandKind::Stick:
        // The game controller's stick, as the platform reports it; no frame runs.
        input.SetStick({command.x, command.y});
        return Flow::Continue;
    case ScriptCommandKind::Focus:
        input.SetFocus(command.focus == "gained");
        return Flow::Continue;
    case ScriptCommandKind::Clock:
        // Without a manual clock the command has no effect, as the system's clock cannot be moved
        // from here.
        if (engine::ManualClock* clock = host_.manualClock()) {
            clock->Advance(command.seconds);
        }
        return Flow::Continue;
    case ScriptCommandKind::UntilScreen:
    case ScriptCommandKind::UntilScene:
    case ScriptCommandKind::UntilLog:
        return Until(script, command, status);
    case ScriptCommandKind::Quit:
        return Flow::End;
    }
    return Flow::Continue;
}

// Gives a run without a script its default length, unless a seconds limit has set one or a window
// plays in real time, which then has no time limit of its own. With 3 autoplay levels at 60 fps
// that is 900 s, or 54000 frames. Call it before the first Step.
void GameLoop::Start() {
    if (!frameLimit_ && !(settings_.window && settings_.window->realTime())) {
        double seconds = settings_.autoplay && settings_.levels ? kSecondsPerAutoplayLevel * *settings_.levels
                                                                : kDefaultRunSeconds;
        frameLimit_ = static_cast<std::uint64_t>(FramesFor(seconds));
    }
}

bool GameLoop::Step() {
    return Frame() == Flow::Continue;
}

Status GameLoop::Run(ScriptSource* script) {
    if (!script) {
        // No until can follow without a script, so the listener stops storing events.
        keepSeen_ = false;
        seen_.clear();
        Start();
        while (Step()) {
        }
        return Status::Ok();
    }
    Status status = Status::Ok();
    std::string error;
    // Commands are taken one at a time, as the run reaches them, so that a script read from a
    // stream plays what has arrived; a stop between commands that run no frame counts too.
    while (!StopFlag().load() && !LimitReached()) {
        std::optional<ScriptCommand> command = script->Next(error);
        if (!command) {
            // An empty error means the script is finished, which is a good end; otherwise the text
            // describes a command that could not be read.
            return error.empty() ? Status::Ok() : Status::Fail(ExitCode::BadInput, error);
        }
        StartCommand();
        // Ending here is not in itself a failure: quit, a closed window or a reached limit leave
        // status Ok, while a missing button or handler or a timed-out until has filled it in.
        if (Execute(*script, *command, status) == Flow::End) {
            break;
        }
    }
    return status;
}

} // namespace app
