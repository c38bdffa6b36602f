# Every compile goes through ccache, so that a build in a fresh clone (the CI run after a
# developer's own builds on the same machine) takes its objects from the cache instead of
# compiling them again. The cache is a directory of its own in the user's cache home
# ($XDG_CACHE_HOME/orplayer-ccache or ~/.cache/orplayer-ccache), so that its size is the
# player's alone and other projects' objects never push the player's out; a CCACHE_DIR set at
# configure time is used instead, with its own settings.
#
# An object must not depend on the folder the checkout lies in:
# - ccache writes the checkout's absolute paths relative to the build directory (base_dir),
#   before hashing and on the compiler's command line alike;
# - the debug information and __FILE__ name the checkout as "." (-ffile-prefix-map), which also
#   keeps the build directory out of the hash; this matters for the tests' units, which include
#   their files by full path and name them in every gtest assertion;
# - the tests find the build's files from where their program lies, not from compiled-in paths.
# The compiler's flags are part of every key, so the sanitizer builds never share objects.
#
# A launcher given on the command line (an empty one turns the cache off) is kept as it is.

# The objects of all three presets (sanitizer tests with fuzz targets, ThreadSanitizer, release)
# take about 65 MB compressed; the cache holds them many times over, for the builds of
# several branches.
set(ORV_COMPILER_CACHE_SIZE "2G" CACHE STRING "Largest size of the player's compiler cache")

if(NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED CMAKE_C_COMPILER_LAUNCHER)
    find_program(ORV_CCACHE ccache)
    if(ORV_CCACHE)
        set(launcher env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}")
        if(NOT DEFINED ENV{CCACHE_DIR})
            if(DEFINED ENV{XDG_CACHE_HOME} AND IS_ABSOLUTE "$ENV{XDG_CACHE_HOME}")
                set(cache_home "$ENV{XDG_CACHE_HOME}")
            else()
                set(cache_home "$ENV{HOME}/.cache")
            endif()
            list(APPEND launcher "CCACHE_DIR=${cache_home}/orplayer-ccache"
                "CCACHE_MAXSIZE=${ORV_COMPILER_CACHE_SIZE}")
        endif()
        list(APPEND launcher ${ORV_CCACHE})
        set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
        message(STATUS "Compiling through ${ORV_CCACHE}")
    else()
        message(STATUS "ccache was not found: every source is compiled")
    endif()
endif()

add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.")

# Defines the macro for the program to name a file of the build or the source tree by its path
# relative to the program's own directory, which the program turns into a full one at run time
# (the tests' BesideProgram): the same in every clone, unlike the full path.
function(orv_program_path target macro path)
    target_compile_definitions(${target} PRIVATE
        ${macro}="$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>")
endfunction()
