# The speaker over the machine's audio output. SDL2's audio subsystem sounds the tones where it is
# installed. Only its headers are needed to build: the library is loaded at run time, on the
# thread that opens the device, so that the program starts without it and plays silent where it
# is missing. Without the headers the program builds all the same and is always silent.
option(TORVEL_AUDIO "Sound the tones through the audio output where SDL2 is found" ON)

find_package(Threads REQUIRED)
add_library(torvel_audio audio.cpp audio_synth.cpp)
target_include_directories(torvel_audio PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(torvel_audio PRIVATE torvel_warnings Threads::Threads)

if(TORVEL_AUDIO)
  find_package(SDL2 CONFIG QUIET)
  find_path(TORVEL_SDL2_INCLUDE_DIR SDL.h HINTS ${SDL2_INCLUDE_DIR} ${SDL2_INCLUDE_DIRS}
            PATH_SUFFIXES SDL2 DOC "Where SDL.h is; the SDL2 library itself is loaded at run time")
endif()
if(TORVEL_AUDIO AND TORVEL_SDL2_INCLUDE_DIR)
  message(STATUS "Audio output: SDL2, loaded at run time (headers: ${TORVEL_SDL2_INCLUDE_DIR})")
  # PUBLIC so that the tests know whether a device path exists to be tested.
  target_compile_definitions(torvel_audio PUBLIC TORVEL_HAVE_SDL2=1)
  target_include_directories(torvel_audio SYSTEM PRIVATE ${TORVEL_SDL2_INCLUDE_DIR})
  target_link_libraries(torvel_audio PRIVATE ${CMAKE_DL_LIBS})
elseif(TORVEL_AUDIO)
  message(STATUS "Audio output: none (SDL2's headers not found); the tones are silent")
else()
  message(STATUS "Audio output: none (TORVEL_AUDIO is off); the tones are silent")
endif()
