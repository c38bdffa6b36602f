# Every Debian library the player uses is found here, once, so the set-up does not change as
# subsystems arrive. Each target links only what it uses.

find_package(PkgConfig REQUIRED)

# wxWidgets base (strings, file names, logging, threads). FindwxWidgets gives no imported target.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
add_library(orv_wxbase INTERFACE)
target_include_directories(orv_wxbase SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(orv_wxbase INTERFACE ${wxWidgets_DEFINITIONS} wxUSE_GUI=0)
target_compile_options(orv_wxbase INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(orv_wxbase INTERFACE ${wxWidgets_LIBRARIES})
add_library(orv::wxbase ALIAS orv_wxbase)

find_package(LibXml2 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(GLEW REQUIRED)
find_package(SDL2 REQUIRED)
# SFML 2.5 names its targets without a namespace (sfml-audio, sfml-system).
find_package(SFML 2.5 REQUIRED COMPONENTS audio system)
find_package(OpenAL REQUIRED)
find_package(assimp REQUIRED)
find_package(glm REQUIRED)

pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
# ALSA only for its error handler: the sound libraries load it to look for a device.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
    libavformat libavcodec libavutil libswscale libswresample)

# Debian's libsquish.pc has an empty prefix, so the library is found by hand.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)
add_library(orv_squish UNKNOWN IMPORTED)
set_target_properties(orv_squish PROPERTIES IMPORTED_LOCATION "${SQUISH_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${SQUISH_INCLUDE_DIR}")
add_library(squish::squish ALIAS orv_squish)

if(ORV_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    # The window tests read what the player set on its window the way a window manager does.
    # Xlib comes with SDL's development files.
    find_package(X11 REQUIRED)
endif()
if(ORV_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
