# The version of the game, from the nearest release tag (git describe):
#   on the tag v0.2.0              0.2.0
#   N commits past it, at HASH     0.2.0+gitN.HASH   (a Debian version that sorts after 0.2.0)
# Without git, outside a git checkout or with no release tag yet, the number in the VERSION file
# at the top of the source tree. The tag's number must be X.Y.Z (a tag like v0.2.0-rc1 is not a
# release and is passed over).
#
# mirlobo_version(OUT SOURCE_DIR) sets OUT to the version and OUT_NUMBER to its X.Y.Z part.
# Run as a script (cmake -DSOURCE_DIR=... -P version.cmake) it prints the version.
function(mirlobo_version out source_dir)
  file(STRINGS "${source_dir}/VERSION" fallback LIMIT_COUNT 1 REGEX "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  if(NOT fallback)
    message(FATAL_ERROR "${source_dir}/VERSION: line 1 must be a version X.Y.Z")
  endif()
  set(version "${fallback}")
  set(number "${fallback}")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source_dir}/VERSION")
  endif()
  find_program(MIRLOBO_GIT git)
  if(MIRLOBO_GIT AND EXISTS "${source_dir}/.git")
    # --long always writes TAG-N-gHASH, also on the tag itself (N = 0).
    execute_process(COMMAND "${MIRLOBO_GIT}" -C "${source_dir}" describe --tags --long --abbrev=7
                            --match "v[0-9]*.[0-9]*.[0-9]*" --exclude "*-*"
                    OUTPUT_VARIABLE described ERROR_QUIET RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
    # A new commit, a checkout or a new tag configures the tree again, so the version is current.
    if(NOT CMAKE_SCRIPT_MODE_FILE)
      execute_process(COMMAND "${MIRLOBO_GIT}" -C "${source_dir}" rev-parse --path-format=absolute
                              --git-path logs/HEAD --git-path HEAD --git-path packed-refs --git-path refs/tags
                      OUTPUT_VARIABLE watched ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      string(REPLACE "\n" ";" watched "${watched}")
      foreach(f ${watched})
        if(EXISTS "${f}")
          set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${f}")
        endif()
      endforeach()
    endif()
    if(NOT failed AND described MATCHES "^v([0-9]+\\.[0-9]+\\.[0-9]+)-([0-9]+)-g([0-9a-f]+)$")
      set(number "${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_2 EQUAL 0)
        set(version "${CMAKE_MATCH_1}")
      else()
        set(version "${CMAKE_MATCH_1}+git${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
      endif()
    endif()
  endif()
  set(${out} "${version}" PARENT_SCOPE)
  set(${out}_NUMBER "${number}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR)
    get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  endif()
  mirlobo_version(version "${SOURCE_DIR}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${version}")
endif()
