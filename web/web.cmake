# The game for the browser: the game's layers with the web host, linked into kelvora.js and
# kelvora.wasm in site/. scripts/web adds the page, the data and the music's recording.
file(GLOB web_host_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/hosts/web*.cpp)
add_library(kelvora_host_web STATIC ${web_host_sources})
target_link_libraries(kelvora_host_web PUBLIC kelvora_platform)

set(page_script ${CMAKE_SOURCE_DIR}/web/kelvora_page.js)
add_executable(kelvora ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/web/page_language.cpp)
target_link_libraries(kelvora PRIVATE kelvora_core kelvora_host_web)
set_target_properties(kelvora PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
  LINK_DEPENDS ${page_script})
# Asyncify lets the game's blocking loops sleep in the browser; the file system holds the data,
# and IDBFS keeps the user's folders in the browser's storage. Asyncify takes every call through a
# pointer for one that may sleep, and so instruments nearly the whole program; asyncify_remove.txt
# names the code that never sleeps (the parsers, the report's text, the library's streams and
# containers), which is left as it is.
# (The list's comments are left out of the copy the linker reads.)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/asyncify_remove.txt)
file(STRINGS ${CMAKE_SOURCE_DIR}/web/asyncify_remove.txt asyncify_patterns REGEX "^[^#]")
list(JOIN asyncify_patterns "\n" asyncify_patterns)
set(asyncify_remove ${CMAKE_BINARY_DIR}/asyncify_remove.txt)
file(CONFIGURE OUTPUT ${asyncify_remove} CONTENT "${asyncify_patterns}\n")
set_property(TARGET kelvora APPEND PROPERTY LINK_DEPENDS ${asyncify_remove})
target_link_options(kelvora PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@${asyncify_remove}
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,allocateUTF8,UTF8ToString -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_kelvora_typed -lidbfs.js --pre-js ${page_script})

# The adults' commands (a pupil's export, their progress report, an import) as a small program of
# their own, kelvora_commands.js and .wasm in site/: the records menu (kelvora_records.js) loads it
# when it is first used, so that the game's download carries none of the reports' code. Made by
# a factory (KelvoraCommands) with its own memory and file system, beside the game's Module; it
# never sleeps, so it needs no Asyncify.
add_executable(kelvora_commands ${CMAKE_SOURCE_DIR}/web/records_program.cpp)
target_link_libraries(kelvora_commands PRIVATE kelvora_core)
set_target_properties(kelvora_commands PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_link_options(kelvora_commands PRIVATE --no-entry -sMODULARIZE=1 -sEXPORT_NAME=KelvoraCommands
  -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,allocateUTF8 -sEXPORTED_FUNCTIONS=_malloc,_free)

# The cost of composing a play frame in the browser (tests/web/compose_bench.cpp), for the browser
# test to compare with the desktop's; it plays headless, from the data the page fetches.
# Linked as the game is (Asyncify), so it costs what the game costs.
file(GLOB headless_host_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/hosts/headless*.cpp)
add_library(kelvora_host_headless STATIC ${headless_host_sources})
target_link_libraries(kelvora_host_headless PUBLIC kelvora_platform)
add_executable(web_compose_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/web/compose_bench.cpp)
target_link_libraries(web_compose_bench PRIVATE kelvora_core kelvora_host_headless)
set_target_properties(web_compose_bench PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
  LINK_DEPENDS ${page_script})
set_property(TARGET web_compose_bench APPEND PROPERTY LINK_DEPENDS ${asyncify_remove})
target_link_options(web_compose_bench PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@${asyncify_remove} -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -lidbfs.js --pre-js ${page_script})
