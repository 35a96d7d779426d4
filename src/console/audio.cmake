# The speaker over the machine's audio output.
add_library(torvel_audio audio.cpp)
target_include_directories(torvel_audio PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(torvel_audio PRIVATE torvel_warnings)
