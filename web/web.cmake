# The game for the browser: the game's layers with the web host, linked into kelvora.js and
# kelvora.wasm in site/. scripts/web adds the page, the data and the music's recording.
file(GLOB web_host_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/hosts/web*.cpp)
add_library(kelvora_host_web STATIC ${web_host_sources})
target_link_libraries(kelvora_host_web PUBLIC kelvora_platform)

set(page_script ${CMAKE_SOURCE_DIR}/web/kelvora_page.js)

# Asyncify instruments only the functions that may be on the stack while the game sleeps (what it
# adds to a function costs a fifth of its size or more). web/sleeping_functions.py finds them in a
# first link of the same code, TARGET_probe (unoptimised, its names kept, nothing instrumented);
# asyncify_pointers.txt names code whose calls through pointers never sleep, although a sleeping
# function has their signature. The list and each function's reason are in the build folder
# (TARGET_sleeping.txt, .why). Called before TARGET's other link options are set, so that
# the probe is linked with the options both share, given here.
set(asyncify_pointers ${CMAKE_SOURCE_DIR}/web/asyncify_pointers.txt)
function(instrument_sleeping_functions target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  set(probe ${target}_probe)
  add_executable(${probe} EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(${probe} PRIVATE ${libraries})
  # The probe's Asyncify instruments one small function that never sleeps: the program is then
  # linked as the real one is (with the table's callers Asyncify needs), yet left as compiled.
  target_link_options(${probe} PRIVATE ${ARGN} -O0 --profiling-funcs -sASSERTIONS=0 -sASYNCIFY
    -sASYNCIFY_ONLY=emscripten_stack_get_end)
  set_target_properties(${probe} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe
    LINK_DEPENDS ${page_script})
  set(listing ${CMAKE_BINARY_DIR}/${target}_sleeping.txt)
  add_custom_command(OUTPUT ${listing}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/web/sleeping_functions.py ${CMAKE_BINARY_DIR}/probe/${probe}.wasm
      ${asyncify_pointers} ${listing}
    DEPENDS ${probe} ${CMAKE_SOURCE_DIR}/web/sleeping_functions.py ${asyncify_pointers}
    COMMENT "Finding the functions of ${target} that may sleep" VERBATIM)
  add_custom_target(${target}_sleeping DEPENDS ${listing})
  add_dependencies(${target} ${target}_sleeping)
  target_link_options(${target} PRIVATE ${ARGN} -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_ONLY=@${listing})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${listing})
endfunction()
add_executable(kelvora ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/web/page_language.cpp)
target_link_libraries(kelvora PRIVATE kelvora_core kelvora_host_web)
set_target_properties(kelvora PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
  LINK_DEPENDS ${page_script})
# Asyncify lets the game's blocking loops sleep in the browser; the file system holds the data,
# and IDBFS keeps the user's folders in the browser's storage. Linked for size (-Oz: Binaryen's
# passes for size, and the JavaScript's unused parts left out), which composes as fast. The
# JavaScript reads only what the page gives it (the canvas, the console's lines and its steps
# before the start), decodes text with the browser's TextDecoder, and keeps no queue of requests
# for the full screen or the pointer held for a key's event (the program makes none).
set(program_link_options -Oz -sINCOMING_MODULE_JS_API=canvas,print,printErr,preRun -sTEXTDECODER=2
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0)
instrument_sleeping_functions(kelvora ${program_link_options} -sFORCE_FILESYSTEM=1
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
# Nothing sleeps under the headless host: the game's own list says what Asyncify instruments.
add_dependencies(web_compose_bench kelvora_sleeping)
set_property(TARGET web_compose_bench APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/kelvora_sleeping.txt)
target_link_options(web_compose_bench PRIVATE ${program_link_options} -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_ONLY=@${CMAKE_BINARY_DIR}/kelvora_sleeping.txt -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -lidbfs.js --pre-js ${page_script})

# The browser downloads the program before its first frame: the code that runs once a screen or
# a file (the parsers, the menus, the records, the options) is compiled for size (-Oz, about a
# sixth smaller); the code that composes every frame stays compiled for speed (the platform's
# drawing, the map and the actors, the HUD, the title's cover, the text and the frame itself).
set(per_frame_sources game/game_cycle.cpp ui/bitmap_font.cpp ui/hud.cpp ui/widgets.cpp ui/title.cpp
  ui/guided.cpp formats/utf8.cpp formats/unicode.cpp formats/unicode_tables.cpp formats/font_8x16.cpp
  formats/font_8x16_letters.cpp)
foreach(layer formats ui challenges practice game app)
  get_target_property(layer_sources kelvora_${layer} SOURCES)
  foreach(source ${layer_sources})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/src ${source})
    if(NOT relative IN_LIST per_frame_sources)
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -Oz)
    endif()
  endforeach()
endforeach()
