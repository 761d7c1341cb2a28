# The page's own files, written after the game is linked: index.html, the service worker sw.js and the
# web app manifest, stamped with the game's version and a digest of the files the page loads. The
# service worker keeps those files in a cache named from both, so a build with another version or other
# files replaces the cache, and each page asks for its own files (barkwell.js?v=STAMP), never a mix.
#
#   cmake -DSRC_DIR=src/app/web -DOUT_DIR=build-web -DVERSION=1.2.3 -P cmake/web_page.cmake
if(NOT SRC_DIR OR NOT OUT_DIR OR NOT VERSION)
  message(FATAL_ERROR "web_page.cmake needs SRC_DIR, OUT_DIR and VERSION")
endif()
set(BARKWELL_VERSION "${VERSION}")
# What the page loads besides itself, the icons included; barkwell.js brings the wasm and the data.
set(loaded barkwell.js barkwell.wasm barkwell.data manifest.webmanifest icon.svg icon-32.png icon-180.png
    icon-192.png icon-512.png icon-maskable-512.png)

configure_file("${SRC_DIR}/manifest.webmanifest" "${OUT_DIR}/manifest.webmanifest" @ONLY)
set(digests "${VERSION}")
foreach(name IN LISTS loaded)
  if(NOT EXISTS "${OUT_DIR}/${name}")
    message(FATAL_ERROR "${OUT_DIR}/${name} is missing: the page cannot be stamped")
  endif()
  file(SHA256 "${OUT_DIR}/${name}" digest)
  string(APPEND digests " ${digest}")
endforeach()
foreach(template index.html sw.js)
  file(SHA256 "${SRC_DIR}/${template}" digest)
  string(APPEND digests " ${digest}")
endforeach()
string(SHA256 stamp "${digests}")
string(SUBSTRING "${stamp}" 0 12 BARKWELL_STAMP)

set(cached "")
foreach(name IN LISTS loaded)
  string(APPEND cached "  \"${name}?v=${BARKWELL_STAMP}\",\n")
endforeach()
set(BARKWELL_CACHED_FILES "${cached}")
configure_file("${SRC_DIR}/sw.js" "${OUT_DIR}/sw.js" @ONLY)
configure_file("${SRC_DIR}/index.html" "${OUT_DIR}/index.html" @ONLY)
