# Run at every build (cmake -P): writes OUTPUT from TEMPLATE with VERSION and,
# in a git checkout, the commit ("-dirty" with uncommitted changes). The file
# is rewritten only when its text changes, so an unchanged commit rebuilds nothing.
#   cmake -DVERSION=7.0.10 -DSOURCE_DIR=... -DGIT=/usr/bin/git -DTEMPLATE=... -DOUTPUT=... -P BuildVersion.cmake
set(DEVMGR_BUILD_VERSION "${VERSION}")
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND commit)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" diff --quiet HEAD --
                    RESULT_VARIABLE changed OUTPUT_QUIET ERROR_QUIET)
    if(changed)
      string(APPEND commit "-dirty")
    endif()
    string(APPEND DEVMGR_BUILD_VERSION " (git ${commit})")
  endif()
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
