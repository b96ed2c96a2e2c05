# The headless run shared by the scenario scripts that play the game with a script on standard
# input. Sourced after GAME, ASSETS, WORK (the scratch folder) and `failures` (a count) are set.
#
#   run NAME DATA_DIR [FLAGS...]
#       plays the script from standard input on the store in DATA_DIR, with the device clock at
#       1700000000 and seed 1, writing WORK/NAME.jsonl (trace), WORK/NAME.json (state) and
#       WORK/NAME.err; an exit status other than 0 is said, with the messages, and counted

run() {
    name="$1"
    data="$2"
    shift 2
    "$GAME" --headless --assets "$ASSETS" --data-dir "$data" --clock 1700000000 --seed 1 --script - \
        --trace "$WORK/$name.jsonl" --state "$WORK/$name.json" "$@" 2>"$WORK/$name.err"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL: $name exited $status"
        cat "$WORK/$name.err"
        failures=$((failures + 1))
    fi
}
