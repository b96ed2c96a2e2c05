# Steps shared by the scripts that drive the game in a window under a virtual X server with
# xdotool. Sourced by a drive script after it has started the game in the background and set
# `game` (its process id) and WORK (the scratch folder).
#
#   find_window    sets `window` to the game's window, or writes WORK/problem and finishes
#   wait_for_scene waits until the title shows the frame rate (frames have run for a second)
#   finish         ends the game with SIGTERM and writes its exit status to WORK/status
#                  ("died (N)" when it had already ended), then exits the drive script

finish() {
    if kill -0 "$game" 2>/dev/null; then
        kill -TERM "$game"
        wait "$game"
        echo "$?" >"$WORK/status"
    else
        wait "$game"
        echo "died ($?)" >"$WORK/status"
    fi
    exit 0
}

find_window() {
    window=""
    for _ in $(seq 1 300); do
        window=$(xdotool search --name '^shamble' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "no game window appeared" >"$WORK/problem"
        finish
    fi
}

wait_for_scene() {
    for _ in $(seq 1 300); do
        xdotool search --name 'fps' >/dev/null 2>&1 && break
        kill -0 "$game" 2>/dev/null || finish
        sleep 0.1
    done
}
