# The game for the browser: the game's layers with the web host, linked into kelvora.js and
# kelvora.wasm in site/. scripts/web adds the page, the data and the music's recording.
file(GLOB web_host_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/host_web*.cpp)
add_library(kelvora_host_web STATIC ${web_host_sources})
target_link_libraries(kelvora_host_web PUBLIC kelvora_platform)

set(page_script ${CMAKE_SOURCE_DIR}/web/kelvora_page.js)
add_executable(kelvora ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(kelvora PRIVATE kelvora_core kelvora_host_web)
set_target_properties(kelvora PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
  LINK_DEPENDS ${page_script})
# Asyncify lets the game's blocking loops sleep in the browser; the file system holds the data,
# and IDBFS keeps the user's folders in the browser's storage.
target_link_options(kelvora PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -lidbfs.js --pre-js ${page_script})
