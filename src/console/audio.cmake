# The speaker over the machine's audio output. SDL2's audio subsystem sounds the tones where it is
# installed; without it the program builds all the same and stays silent.
option(TORVEL_AUDIO "Sound the tones through the audio output where SDL2 is found" ON)

add_library(torvel_audio audio.cpp audio_synth.cpp)
target_include_directories(torvel_audio PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(torvel_audio PRIVATE torvel_warnings)

if(TORVEL_AUDIO)
  find_package(SDL2 CONFIG QUIET)
endif()
if(TARGET SDL2::SDL2)
  message(STATUS "Audio output: SDL2 ${SDL2_VERSION}")
  # PUBLIC so that the tests know whether a device path exists to be tested.
  target_compile_definitions(torvel_audio PUBLIC TORVEL_HAVE_SDL2=1)
  target_link_libraries(torvel_audio PRIVATE SDL2::SDL2 ${CMAKE_DL_LIBS})
else()
  message(STATUS "Audio output: none (SDL2 not found); the tones are silent")
endif()
