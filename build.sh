#!/usr/bin/env bash
# Set-up, build and run in one place.
#   ./build.sh play [OPTIONS] [GAME]
#                            install what is missing, build the player and the demo game of the
#                            release preset and play the demo game (or GAME) in a window, with
#                            the player's OPTIONS (-l Deutsch, -s 0)
#   ./build.sh test          install what is missing, build and run every test (the threads tests
#                            also under ThreadSanitizer) and the short fuzz runs; on two cores
#                            about 39 minutes with an empty compiler cache, of which the build
#                            takes 9 (less once the cache holds the objects of this checkout or
#                            of a clone elsewhere), the tests 25 and the fuzz runs 4
#   ./build.sh bench         install what is missing, build the release preset and run the benchmarks
set -euo pipefail
# What follows "play" goes to the player. Its last argument is the game when it names a file;
# that name is relative to where the script was called from, so its path is made full before the
# script changes to its own directory.
game=""
player_options=()
if [ "${1:-play}" = play ] && [ $# -gt 1 ]; then
    player_options=("${@:2}")
    if [ -f "${!#}" ]; then
        game=$(realpath "${!#}")
        unset 'player_options[-1]'
    fi
fi
cd "$(dirname "$0")"

PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache clang-14 lld-14 libclang-rt-14-dev
    clang-format-14
    libwxgtk3.2-dev libxml2-dev zlib1g-dev libpng-dev libdeflate-dev libjpeg62-turbo-dev
    liblua5.1-0-dev libglew-dev libsquish-dev libassimp-dev libglm-dev
    libsfml-dev libopenal-dev libsndfile1-dev libogg-dev libasound2-dev
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
    libsdl2-dev libglu1-mesa-dev libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth mesa-utils libgl1-mesa-dri iso-codes
)

install_packages()
{
    local missing=()
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds a preset: every target of it, or only the targets named after it.
build_preset()
{
    local preset=$1 targets=()
    shift
    if [ $# -gt 0 ]; then
        targets=(--target "$@")
    fi
    cmake --preset "$preset"
    cmake --build --preset "$preset" "${targets[@]}"
}

# Runs a phase of the script and says how long it took, so that a slow run shows where its time
# went.
timed()
{
    local phase=$1 started=$SECONDS
    shift
    "$@"
    echo "Phase \"$phase\" took $(( SECONDS - started )) s"
}

jobs()
{
    nproc 2>/dev/null || echo 2
}

# Lists every C++ file of the checkout that is not laid out as .clang-format asks; fails then.
check_format()
{
    local unformatted
    unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run 2>&1 \
        | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' \
        | sort -u)
    if [ -n "$unformatted" ]; then
        echo "These files are not laid out as .clang-format asks (clang-format-14 -i FILE):"
        echo "$unformatted"
        return 1
    fi
}

run_tests()
{
    timed "format check" check_format
    # One tree under AddressSanitizer and UndefinedBehaviorSanitizer holds the test programs,
    # the benchmarks and the fuzz targets, all linking the same libraries.
    timed "test build" build_preset test
    local log=build/test/ctest.log
    # Each test program's shards write their gtest reports there; the closing line counts them.
    rm -rf build/test/gtest build/tsan/gtest
    timed tests run_test_programs "$log"
    timed "ThreadSanitizer build" build_preset tsan
    timed "thread tests" run_thread_tests
    timed "fuzz runs" run_fuzzers
    # One closing line for the whole run, after the fuzz output: the tests counted from the gtest
    # reports of the shards, then ctest's runs (shards and benchmark runs), since a shard that
    # crashed leaves no report.
    local tests=0 failures=0 failed=0 total=0 file
    for file in build/test/gtest/*.xml build/tsan/gtest/*.xml; do
        [ -f "$file" ] || continue
        tests=$(( tests + $(sed -n 's/^<testsuites tests="\([0-9]*\)" failures="\([0-9]*\)".*/\1/p' "$file") ))
        failures=$(( failures + $(sed -n 's/^<testsuites tests="\([0-9]*\)" failures="\([0-9]*\)".*/\2/p' "$file") ))
    done
    for file in "$log" build/tsan/ctest.log; do
        failed=$(( failed + $(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1/p' "$file") ))
        total=$(( total + $(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2/p' "$file") ))
    done
    echo "tests: $(( tests - failures )) passed, $failures failed; runs: $(( total - failed )) passed, $failed failed"
}

run_test_programs()
{
    # The window, audio and video tests run for real on a virtual X server with software OpenGL.
    # The test programs give themselves what they need where it is not set (null audio devices,
    # software OpenGL, Mesa's shader cache in the build tree, the sanitizers' options, and an Xvfb
    # of their own where DISPLAY is not set: tests/support/TestMain.cpp), so that each runs by
    # hand as it runs here. The benchmark runs among ctest's tests are plain programs that do not,
    # and get the same settings here, the reasons given in TestMain.cpp; all share one X server,
    # which costs less than one per program.
    # The X server must not reset when its last client goes: a program that connects while it
    # resets is refused ("x11 not available"), which happens now and then when two test programs
    # end at once.
    SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 \
        MESA_SHADER_CACHE_DIR="$PWD/build/test/mesa-shader-cache" \
        ASAN_OPTIONS=intercept_tls_get_addr=0 \
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        ctest --preset test -j "$(jobs)" 2>&1 | tee "$1"
}

run_thread_tests()
{
    # The tests labelled "threads" run once more under ThreadSanitizer, in a build of their own
    # that makes only their programs.
    local launcher=()
    # ThreadSanitizer's fixed shadow memory does not fit beside more than 28 bits of address
    # randomisation; such kernels run the tests without it.
    if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
        launcher=(setarch "$(uname -m)" -R)
    fi
    "${launcher[@]}" ctest --preset tsan -j "$(jobs)" 2>&1 | tee build/tsan/ctest.log
}

# Fuzzes one target for the given seconds on a copy of its seed corpus (the seeds stay as they
# are), its output into the log file; fails when the target found something.
fuzz_target()
{
    set -o pipefail
    local target=$1 seconds=$2 log=$3 name corpus work status=0
    name=$(basename "$target")
    corpus="fuzz/corpus/${name#fuzz_}"
    work=$(mktemp -d)
    cp -r "$corpus"/. "$work"/ 2>/dev/null || true
    {
        echo "Fuzzing $name for ${seconds} s on $corpus"
        "$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$PWD/build/test/fuzz/artifacts/" "$work" "$corpus" 2>&1 | tail -n 12
    } > "$log" || status=1
    rm -rf "$work"
    return "$status"
}

run_fuzzers()
{
    # The fuzz targets were built with the tests. They run one per processor at a time, each
    # target for an equal share of two minutes of every processor, at most 30 s and at least 5 s,
    # so that the loaders late in the alphabet are fuzzed too. A target first runs every seed of
    # its corpus, which for the game-layer targets (games that save, load and change scenes for
    # many frames) takes longer than its share. An input that runs 25 s is a hang. Each target's
    # output is shown whole, in the targets' order, once all have run.
    local total_budget=120 per_target=30 minimum=5 seconds status=0 target
    local targets=()
    for target in build/test/fuzz/fuzz_*; do
        [ -x "$target" ] && targets+=("$target")
    done
    [ ${#targets[@]} -gt 0 ] || return 0
    seconds=$(( total_budget * $(jobs) / ${#targets[@]} ))
    seconds=$(( seconds < per_target ? seconds : per_target ))
    seconds=$(( seconds > minimum ? seconds : minimum ))
    local logs=build/test/fuzz/logs
    rm -rf "$logs"
    mkdir -p build/test/fuzz/artifacts "$logs"
    export -f fuzz_target
    printf '%s\n' "${targets[@]}" | xargs -P "$(jobs)" -I{} bash -c \
        'fuzz_target "$1" "$2" "$3/$(basename "$1").txt"' _ {} "$seconds" "$logs" || status=1
    for target in "${targets[@]}"; do
        cat "$logs/$(basename "$target").txt"
    done
    return "$status"
}

command=${1:-play}
case "$command" in
    play)
        install_packages
        # Only what playing needs: the player and the demo game's files, not the tools and the
        # benchmarks that the preset makes as well. The README's commands are tested as typed
        # with the test preset, which the tests have built already (ORV_PLAY_PRESET=test).
        preset=${ORV_PLAY_PRESET:-release}
        build_preset "$preset" orplayer demo_files
        # By default the demo game in its packed form, as the build made it; in a window.
        # The player looks for a relative game name beside itself, so it gets a full path.
        if [ -z "$game" ]; then
            game=$(realpath "build/$preset/games/demo/demo.orv")
        fi
        exec "build/$preset/src/main/orplayer" -w "${player_options[@]}" "$game"
        ;;
    test)
        timed install install_packages
        run_tests
        ;;
    bench)
        install_packages
        build_preset release
        # The renderer's benchmark draws on a virtual X server with software OpenGL; the sound
        # benchmark plays on OpenAL Soft's device that hears nothing.
        for bench in build/release/bench/bench_*; do
            [ -x "$bench" ] && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null \
                xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$bench"
        done
        ;;
    *)
        echo "Usage: $0 play [OPTIONS] [GAME] | test | bench" >&2
        exit 2
        ;;
esac
