# The browser build (tools/web/build.sh): mirlobo.html, mirlobo.js, mirlobo.wasm and
# mirlobo.data, the file system the page unpacks under /assets (levels, pictures, the
# streamed texts, the sound files and the two fonts).
set(MIRLOBO_WEB_PACK "" CACHE PATH "folder with the Sounds/ and fonts/ to pack with the assets")
if(NOT IS_DIRECTORY "${MIRLOBO_WEB_PACK}/Sounds" OR NOT IS_DIRECTORY "${MIRLOBO_WEB_PACK}/fonts")
  message(FATAL_ERROR "MIRLOBO_WEB_PACK must name a folder with Sounds/ and fonts/ (tools/web/build.sh makes it)")
endif()
set(web_dir "${CMAKE_SOURCE_DIR}/tools/web")
set_target_properties(mirlobo PROPERTIES SUFFIX ".html")
target_link_options(mirlobo PRIVATE
  -fexceptions
  -mtail-call
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0
  -sMINIFY_HTML=0
  # SDL's audio needs these two of Emscripten's JavaScript functions (named in a file: they start with $).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library-funcs.txt"
  -sEXPORTED_FUNCTIONS=_main,_mirlobo_script_line,_mirlobo_page_file,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -lidbfs.js
  "SHELL:--shell-file ${web_dir}/shell.html"
  "SHELL:--pre-js ${web_dir}/pre.js"
  # Emscripten functions the page has its own take on (the capped pixel ratio).
  "SHELL:--js-library ${web_dir}/library.js"
  "SHELL:--pre-js ${web_dir}/level_files.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/Levels@/assets/Levels"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sprites@/assets/sprites"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/StreamingAssets@/assets/StreamingAssets"
  "SHELL:--preload-file ${MIRLOBO_WEB_PACK}/Sounds@/assets/Sounds"
  "SHELL:--preload-file ${MIRLOBO_WEB_PACK}/fonts@/assets/fonts"
  "--exclude-file=*.md"
  "--exclude-file=*levels.svg")
set_property(TARGET mirlobo APPEND PROPERTY LINK_DEPENDS "${web_dir}/shell.html" "${web_dir}/pre.js"
  "${web_dir}/level_files.js" "${web_dir}/library.js")
