# The browser build (scripts/web): the same layers compiled with emscripten, linked against the libraries
# scripts/web builds from Debian's sources, into a page, its script, the wasm and one packed data file.
# Where a layer reaches the platform (threads, sockets), the browser's files in its web/ folder stand in.

find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
# SDL2_image decodes PNG with its built-in reader; its package file still asks for libpng, so a stand-in
# target answers for it.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED)
find_package(box2d REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(spdlog REQUIRED)

# -O2 rather than the release default -O3: the same size of wasm, and half the time in the optimiser at link.
foreach(flags CMAKE_C_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELEASE)
  string(REPLACE "-O3" "-O2" ${flags} "${${flags}}")
endforeach()

# Exceptions carry the game's data errors; every C++ file is built with them.
add_compile_options(-fexceptions)
# libc++ 13 keeps coroutines in <experimental/coroutine> (see engine/platform/compat.h); clang 14 warns on each use.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
add_library(barkwell_engine STATIC ${ENGINE_SOURCES})
target_include_directories(barkwell_engine PUBLIC src)
target_link_libraries(barkwell_engine
  PUBLIC nlohmann_json::nlohmann_json spdlog::spdlog
  PRIVATE box2d::box2d SQLite::SQLite3)

# The desktop transports (cpp-httplib on threads, xdg-open) give way to the browser's fetch and tabs.
file(GLOB SERVICES_SOURCES CONFIGURE_DEPENDS src/services/*.cpp src/services/web/*.cpp)
list(FILTER SERVICES_SOURCES EXCLUDE REGEX ".*/(AnalyticsCollector|HttpRemoteConfigTransport|WebOpenerDesktop)\\.cpp$")
add_library(barkwell_services STATIC ${SERVICES_SOURCES})
target_link_libraries(barkwell_services PUBLIC barkwell_engine)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS src/game/*.cpp)
configure_file(cmake/Version.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/generated/Version.cpp @ONLY)
add_library(barkwell_game STATIC ${GAME_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/generated/Version.cpp)
target_link_libraries(barkwell_game PUBLIC barkwell_engine barkwell_services)

# The page's host, with the desktop's drawing, sound and services; the desktop's own loops and programs
# stay out.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX ".*/(main|levels_main|Host|SdlWindow|LevelCheck|LevelReport)\\.cpp$")
add_library(barkwell_app STATIC ${APP_SOURCES})
target_link_libraries(barkwell_app PUBLIC barkwell_game
  PRIVATE SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static SDL2_image::SDL2_image-static)
# The same precompiled headers as the desktop build's.
foreach(target barkwell_engine barkwell_services barkwell_game barkwell_app)
  barkwell_precompile(${target})
endforeach()
file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
add_executable(barkwell ${WEB_APP_SOURCES})
target_link_libraries(barkwell PRIVATE barkwell_app SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static
  SDL2_mixer::SDL2_mixer-static SDL2_image::SDL2_image-static box2d::box2d SQLite::SQLite3)
set_target_properties(barkwell PROPERTIES SUFFIX ".js")

# One packed file: the game's data and the one font the game draws its text in.
set(BARKWELL_WEB_FONT "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf" CACHE FILEPATH "The font packed with the page")
if(NOT EXISTS "${BARKWELL_WEB_FONT}")
  message(FATAL_ERROR "the font ${BARKWELL_WEB_FONT} is missing (Debian package fonts-comfortaa)")
endif()
# SDL's sound needs these of emscripten's JS library (listed in a file: make would eat the "$").
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/web_library_funcs.json" [=[["$autoResumeAudioContext", "$dynCall"]]=])
target_link_options(barkwell PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFETCH=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_barkwell_state,_barkwell_widget,_barkwell_back,_barkwell_page_hidden,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,allocateUTF8
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/web_library_funcs.json"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/data@/game/data"
  "SHELL:--exclude-file *.md" "SHELL:--exclude-file *.tiled-project" "SHELL:--exclude-file */objecttypes.json"
  # The level tool's thumbnails (for docs/levels.md) are never shown by the game.
  "SHELL:--exclude-file */images/levels"
  "SHELL:--preload-file ${BARKWELL_WEB_FONT}@${BARKWELL_WEB_FONT}")
# A changed data file packs the data again.
file(GLOB_RECURSE WEB_DATA_FILES CONFIGURE_DEPENDS data/*)
set_property(TARGET barkwell APPEND PROPERTY LINK_DEPENDS ${WEB_DATA_FILES})

# The game's icons (dist/icons, drawn by scripts/icons) under the names the page and its manifest use,
# and the page's own files (index.html, the service worker, the manifest), stamped with the version
# and the digest of what the page loads.
set(web_icon_files "")
foreach(icon "barkwell.svg:icon.svg" "32x32.png:icon-32.png" "180x180.png:icon-180.png" "192x192.png:icon-192.png"
             "512x512.png:icon-512.png" "maskable-512x512.png:icon-maskable-512.png")
  string(REPLACE ":" ";" icon "${icon}")
  list(GET icon 0 from)
  list(GET icon 1 to)
  configure_file(dist/icons/${from} "${CMAKE_CURRENT_BINARY_DIR}/${to}" COPYONLY)
  list(APPEND web_icon_files "${CMAKE_CURRENT_BINARY_DIR}/${to}")
endforeach()
set(web_page_files index.html sw.js manifest.webmanifest)
list(TRANSFORM web_page_files PREPEND "${CMAKE_CURRENT_BINARY_DIR}/")
add_custom_command(OUTPUT ${web_page_files}
  COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${CMAKE_CURRENT_SOURCE_DIR}/src/app/web -DOUT_DIR=${CMAKE_CURRENT_BINARY_DIR}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/web_page.cmake
  DEPENDS barkwell ${web_icon_files} src/app/web/index.html src/app/web/sw.js src/app/web/manifest.webmanifest
          cmake/web_page.cmake
  COMMENT "Stamping the page with version ${PROJECT_VERSION}")
add_custom_target(barkwell_page ALL DEPENDS ${web_page_files})
